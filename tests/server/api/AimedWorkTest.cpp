#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "AimText.h"
#include "ClassServerHarness.h"
#include "Explanation.h"
#include "FormatAnswer.h"
#include "Misreadings.h"
#include "VariantDraw.h"

namespace {

using tiklar::testing::RunningServer;
using tiklar::testing::TestBrowser;

// One task of a variant drawn again: its text as the page shows it, its
// right answer, and the answer each misreading at stake would give.
struct Redrawn {
    std::string text;
    std::string expected;
    std::map<std::string, std::string> misread; // code → the answer it gives
};

// The variant a sheet command names: -n, --seed, and --aim when it has one
// (the language is Pascal in these works).
std::vector<Redrawn> Redraw(uint64_t seed, int count, const std::string& aim) {
    const std::optional<tiklar::DrawWeights> weights =
        aim.empty() ? std::nullopt : tiklar::ReadAimText(aim);
    EXPECT_TRUE(aim.empty() || weights) << aim;
    tiklar::VariantDraw draw = weights
                                   ? tiklar::VariantDraw(seed, 0, tiklar::AimedTaskDraw(*weights))
                                   : tiklar::VariantDraw(seed, 0);
    draw.StartVariant();
    std::vector<Redrawn> tasks;
    for (int n = 0; n < count; ++n) {
        tiklar::ExplanationTrace trace;
        const tiklar::TaskState& s = draw.NextTask(&trace);
        Redrawn task;
        task.text = s.taskText;
        task.expected = s.expectedAnswer;
        if (const std::optional<tiklar::Explanation> e = trace.Explain(s, 0))
            for (const tiklar::Diagnosis& one : tiklar::Misreadings(tiklar::StartOf(s, *e)))
                task.misread.emplace(std::string(one.code), tiklar::FormatAnswer(one.c));
        tasks.push_back(std::move(task));
    }
    return tasks;
}

std::string Word(const std::string& command, const std::string& option) {
    const std::size_t at = command.find(option + ' ');
    if (at == std::string::npos)
        return {};
    std::string rest = command.substr(at + option.size() + 1);
    if (rest.starts_with('\'')) {
        return rest.substr(1, rest.find('\'', 1) - 1);
    }
    return rest.substr(0, rest.find(' '));
}

constexpr int kTasks = 10;
// The aimed work: long enough that a third is far below what the aim gives.
constexpr int kAimedTasks = 30;

// A student who, over three works, always makes one misreading where it can
// be made gets an aimed work where at least a third of the tasks are ones it
// changes; his command prints exactly the tasks his page shows, and a student
// without a history gets an ordinary variant.
TEST(ClassAimedWork, OneMisreadingMadeAlwaysIsAimedAt) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    // The misreading most often at stake in the first work is the one he makes.
    std::string made;
    for (int work = 0; work < 3; ++work) {
        const std::string code = server.MakeWork(teacher, {{"taskCount", kTasks}});
        TestBrowser student = server.Browser();
        ASSERT_EQ(RunningServer::Join(student, code, "Петров", "Пётр", "9А").status, 200);
        const nlohmann::json table =
            teacher.Get("/api/teacher/works/" + std::to_string(server.workId)).Json();
        const std::vector<Redrawn> tasks =
            Redraw(std::stoull(table["students"][0]["seed"].get<std::string>()), kTasks, "");
        if (made.empty()) {
            std::map<std::string, int> atStake;
            for (const Redrawn& task : tasks)
                for (const auto& [misreading, answer] : task.misread)
                    ++atStake[misreading];
            for (const auto& [misreading, times] : atStake)
                if (made.empty() || times > atStake[made])
                    made = misreading;
        }
        for (int n = 0; n < kTasks; ++n) {
            const auto misread = tasks[static_cast<std::size_t>(n)].misread.find(made);
            const std::string answer = misread == tasks[static_cast<std::size_t>(n)].misread.end()
                                           ? tasks[static_cast<std::size_t>(n)].expected
                                           : misread->second;
            ASSERT_EQ(student.Post("/api/answer", {{"task", n + 1}, {"answer", answer}}).status,
                      200);
        }
    }
    ASSERT_FALSE(made.empty());

    const std::string code =
        server.MakeWork(teacher, {{"taskCount", kAimedTasks}, {"aimed", true}});
    TestBrowser student = server.Browser();
    ASSERT_EQ(RunningServer::Join(student, code, "петров", "пётр", "9а").status, 200);
    TestBrowser newcomer = server.Browser();
    ASSERT_EQ(RunningServer::Join(newcomer, code, "Новикова", "Нина", "9А").status, 200);
    const nlohmann::json table =
        teacher.Get("/api/teacher/works/" + std::to_string(server.workId)).Json();
    const nlohmann::json& row = table["students"][0];
    const std::string command = row["sheetCommand"];
    const std::string aim = Word(command, "--aim");
    ASSERT_FALSE(aim.empty()) << command;
    ASSERT_TRUE(row["aim"].is_object()) << row.dump();
    ASSERT_FALSE(row["aim"]["misreadings"].empty()) << row["aim"].dump();
    // Another misreading that gives the same wrong answers may be aimed at as
    // much: the one he made is among them.
    const std::optional<tiklar::DrawWeights> weights = tiklar::ReadAimText(aim);
    ASSERT_TRUE(weights);
    EXPECT_TRUE(std::any_of(weights->misreadings.begin(), weights->misreadings.end(),
                            [&](const auto& one) { return one.first == made && one.second > 0; }))
        << made << " in " << aim;
    EXPECT_FALSE(row["aim"]["why"].get<std::string>().empty());

    const std::vector<Redrawn> sheet =
        Redraw(std::stoull(Word(command, "--seed")), kAimedTasks, aim);
    const nlohmann::json page = student.Get("/api/attempt").Json();
    int changed = 0;
    for (int n = 0; n < kAimedTasks; ++n) {
        const Redrawn& task = sheet[static_cast<std::size_t>(n)];
        std::string text = task.text;
        for (char& ch : text)
            if (ch == '\r')
                ch = '\n';
        text.pop_back();
        EXPECT_EQ(page["tasks"][n]["text"], text) << "task " << n + 1;
        changed += task.misread.contains(made) ? 1 : 0;
    }
    EXPECT_GE(changed * 3, kAimedTasks) << made << " changes " << changed << " of " << kAimedTasks;

    EXPECT_EQ(table["students"][1]["aim"], nullptr);
    EXPECT_EQ(table["students"][1]["sheetCommand"].get<std::string>().find("--aim"),
              std::string::npos);
}

// The weights of an aimed draw as a command line carries them: written and
// read back alike, anything else refused.
TEST(ClassAimedWork, AimTextIsReadBackAsWrittenAndRefusedOtherwise) {
    tiklar::DrawWeights weights = tiklar::EvenWeights();
    weights.family[3] = 4.3333333;
    weights.misreadings = {{"no-exchange", 0.5}, {"start-zero", 0.123456}};
    const std::string text = tiklar::AimText(weights);
    EXPECT_EQ(text, "1,1,4.333,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1;"
                    "no-exchange:0.5,start-zero:0.123");
    const std::optional<tiklar::DrawWeights> read = tiklar::ReadAimText(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(tiklar::AimText(*read), text);
    for (const char* refused :
         {"", ";", "1,1;", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0;",
          "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,x;",
          "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1;no-exchange",
          "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1;X':0.5",
          "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,-1;"})
        EXPECT_FALSE(tiklar::ReadAimText(refused)) << refused;
}

} // namespace
