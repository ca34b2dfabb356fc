#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ApiFields.h"
#include "ClassServerHarness.h"
#include "Explanation.h"
#include "ExplanationText.h"
#include "VariantDraw.h"

namespace {

using tiklar::testing::RunningServer;
using tiklar::testing::TestBrowser;
using tiklar::testing::TestReply;

// The words of a shell command, with '…' quoting undone.
std::vector<std::string> ShellWords(const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (const char ch : command) {
        if (ch == '\'') {
            quoted = !quoted;
            inWord = true;
        } else if (ch == ' ' && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += ch;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

std::string After(const std::vector<std::string>& words, const std::string& option) {
    for (std::size_t at = 0; at + 1 < words.size(); ++at)
        if (words[at] == option)
            return words[at + 1];
    return {};
}

struct SheetTask {
    std::string text;
    std::string expected;
    std::string explanation;
};

// What tiklar-sheet --pdf draws for the command's -n, --lang and --seed.
std::vector<SheetTask> SheetVariant(const std::string& command) {
    const std::vector<std::string> words = ShellWords(command);
    EXPECT_EQ(words.at(0), "tiklar-sheet");
    EXPECT_EQ(words.at(1), "--pdf");
    const char* const languages[] = {"pascal", "algorithmic", "basic", "cpp", "python"};
    uint8_t lang = 0;
    while (lang < 5 && After(words, "--lang") != languages[lang])
        ++lang;
    EXPECT_LT(lang, 5) << command;
    tiklar::VariantDraw draw(std::stoull(After(words, "--seed")), lang);
    tiklar::ExplanationTrace trace;
    draw.StartVariant();
    std::vector<SheetTask> tasks;
    for (int n = std::stoi(After(words, "-n")); n > 0; --n) {
        const tiklar::TaskState& s = draw.NextTask(&trace);
        std::string text = s.taskText;
        for (char& ch : text)
            if (ch == '\r')
                ch = '\n';
        text.pop_back();
        tasks.push_back(
            {text, s.expectedAnswer,
             tiklar::ExplanationText(*trace.Explain(s, lang), tiklar::ExplanationForm::Full)});
    }
    return tasks;
}

// Another answer than the expected one, in the answer format.
std::string WrongAnswer(const std::string& expected) {
    return std::to_string(std::stoi(expected) + 1);
}

nlohmann::json StudentRow(TestBrowser& teacher, int64_t workId, std::size_t row) {
    return teacher.Get("/api/teacher/works/" + std::to_string(workId)).Json()["students"][row];
}

// The student's tasks are the variant the teacher's command prints, and in
// «Тренировка» each verdict, answer and «Разбор» comes right after that answer.
TEST(ClassAttempt, TrainingVariantIsTheSheetsAndEachVerdictFollowsItsAnswer) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    const std::string code = server.MakeWork(teacher, {{"taskCount", 5}, {"lang", -1}});
    TestBrowser student = server.Browser();
    ASSERT_EQ(RunningServer::Join(student, code, "Иванова").status, 200);

    const nlohmann::json row = StudentRow(teacher, server.workId, 0);
    const std::string command = row["sheetCommand"];
    EXPECT_EQ(After(ShellWords(command), "--seed"), row["seed"]);
    EXPECT_EQ(After(ShellWords(command), "--pdf"), "Иванова Мария.pdf");
    EXPECT_EQ(After(ShellWords(command), "--title"), "Проверочная");
    const std::vector<SheetTask> sheet = SheetVariant(command);

    nlohmann::json attempt = student.Get("/api/attempt").Json();
    EXPECT_EQ(attempt["lang"], 4);
    EXPECT_EQ(attempt["langName"], "Python");
    ASSERT_EQ(attempt["tasks"].size(), 5u);
    for (std::size_t at = 0; at < sheet.size(); ++at) {
        SCOPED_TRACE(at + 1);
        EXPECT_EQ(attempt["tasks"][at]["text"], sheet[at].text);
        EXPECT_EQ(attempt["tasks"][at]["expected"], nullptr);
    }

    // Typed another way than the answer format, read by the trainer's rules.
    const std::string& expected = sheet[1].expected;
    const std::string typed = (expected[0] == '-' ? "-0" : "+0") + expected.substr(1);
    const TestReply right = student.Post("/api/answer", {{"task", 2}, {"answer", typed}});
    ASSERT_EQ(right.status, 200) << right.body;
    EXPECT_EQ(right.Json()["verdict"], "right");
    EXPECT_EQ(right.Json()["answer"], sheet[1].expected);
    EXPECT_EQ(right.Json()["expected"], sheet[1].expected);
    EXPECT_EQ(right.Json()["explanation"], sheet[1].explanation);
    const TestReply wrong =
        student.Post("/api/answer", {{"task", 4}, {"answer", WrongAnswer(sheet[3].expected)}});
    EXPECT_EQ(wrong.Json()["verdict"], "wrong");
    EXPECT_EQ(wrong.Json()["expected"], sheet[3].expected);

    attempt = student.Get("/api/attempt").Json();
    for (std::size_t at = 0; at < sheet.size(); ++at) {
        SCOPED_TRACE(at + 1);
        const nlohmann::json& task = attempt["tasks"][at];
        const bool answered = at == 1 || at == 3;
        EXPECT_EQ(task["expected"], answered ? nlohmann::json(sheet[at].expected) : nullptr);
        EXPECT_EQ(task["explanation"].is_null(), !answered);
        EXPECT_EQ(task["verdict"], at == 1   ? nlohmann::json("right")
                                   : at == 3 ? nlohmann::json("wrong")
                                             : nullptr);
    }
    EXPECT_EQ(attempt["score"], 1);

    const nlohmann::json table = teacher.Get("/api/teacher/works/1").Json();
    EXPECT_EQ(table["students"][0]["right"], 1);
    EXPECT_EQ(table["students"][0]["answers"][1]["right"], true);
    EXPECT_EQ(table["students"][0]["answers"][3]["right"], false);
    EXPECT_EQ(table["students"][0]["answers"][0]["answer"], nullptr);
    EXPECT_EQ(table["share"], nlohmann::json::parse("[null, 1.0, null, 0.0, null]"));
}

// In «Контрольная» nothing in any answer to the student tells the right
// answer until the teacher closes the work; then everything does.
TEST(ClassAttempt, TestModeKeepsExpectedAnswersBackUntilTheWorkIsClosed) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    const std::string code = server.MakeWork(teacher, {{"taskCount", 4}, {"mode", "test"}});
    TestBrowser student = server.Browser();
    std::vector<TestReply> replies = {RunningServer::Join(student, code, "Кузнецов", "Пётр")};
    const std::vector<SheetTask> sheet =
        SheetVariant(StudentRow(teacher, server.workId, 0)["sheetCommand"]);
    replies.push_back(student.Get("/api/attempt"));
    for (int task = 1; task <= 4; ++task) {
        const std::string expected = sheet[static_cast<std::size_t>(task - 1)].expected;
        replies.push_back(
            student.Post("/api/answer", {{"task", task},
                                         {"answer", task % 2 ? expected : WrongAnswer(expected)}}));
        EXPECT_EQ(replies.back().status, 200) << replies.back().body;
        replies.push_back(student.Get("/api/attempt"));
    }
    replies.push_back(student.Post("/api/finish"));
    replies.push_back(student.Get("/api/attempt"));
    for (const TestReply& reply : replies) {
        SCOPED_TRACE(reply.body);
        EXPECT_EQ(reply.body.find("Итог:"), std::string::npos);
        const nlohmann::json json = reply.Json();
        for (const nlohmann::json& task : json.value("tasks", nlohmann::json::array())) {
            EXPECT_EQ(task["expected"], nullptr);
            EXPECT_EQ(task["verdict"], nullptr);
            EXPECT_EQ(task["explanation"], nullptr);
        }
        for (const char* due : {"verdict", "expected", "explanation", "score"})
            EXPECT_EQ(json.value(due, nlohmann::json()), nullptr) << due;
    }

    ASSERT_EQ(teacher.Post("/api/teacher/works/1/close").Json()["closed"], true);
    const nlohmann::json closed = student.Get("/api/attempt").Json();
    EXPECT_EQ(closed["work"]["closed"], true);
    EXPECT_EQ(closed["finished"], true);
    EXPECT_EQ(closed["score"], 2);
    for (std::size_t at = 0; at < 4; ++at) {
        EXPECT_EQ(closed["tasks"][at]["expected"], sheet[at].expected);
        EXPECT_EQ(closed["tasks"][at]["verdict"], at % 2 ? "wrong" : "right");
        EXPECT_EQ(closed["tasks"][at]["explanation"], sheet[at].explanation);
    }
    EXPECT_EQ(teacher.Post("/api/teacher/works/1/reopen").Json()["closed"], false);
}

// A reload continues the attempt; the same name from another browser waits
// for the teacher, and once allowed the attempt moves there.
TEST(ClassAttempt, SameNameElsewhereNeedsTheTeachersConsent) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    const std::string code = server.MakeWork(teacher, {});
    TestBrowser first = server.Browser();
    ASSERT_EQ(RunningServer::Join(first, code, "Иванова").status, 200);
    ASSERT_EQ(first.Post("/api/answer", {{"task", 1}, {"answer", "7"}}).status, 200);
    ASSERT_EQ(RunningServer::Join(first, code, "Иванова").status, 200);
    EXPECT_EQ(first.Get("/api/attempt").Json()["tasks"][0]["answer"], " 7");

    TestBrowser second = server.Browser();
    second.userAgent = "Mozilla/5.0 (Linux; Android 13; SM-A525F) AppleWebKit/537.36 (KHTML, "
                       "like Gecko) Chrome/120.0.0.0 Mobile Safari/537.36";
    server.now += 90;
    const TestReply waiting = RunningServer::Join(second, code, "Иванова");
    EXPECT_EQ(waiting.status, 409);
    EXPECT_EQ(waiting.Json()["waiting"], true);
    EXPECT_EQ(second.Get("/api/join/status").status, 202);
    EXPECT_EQ(second.Get("/api/attempt").status, 401);

    TestBrowser third = server.Browser();
    ASSERT_EQ(RunningServer::Join(third, code, "Иванова").status, 409);
    const nlohmann::json requests = teacher.Get("/api/teacher/works/1").Json()["requests"];
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["surname"], "Иванова");
    // What tells the teacher which machine asks: when, and with what.
    EXPECT_EQ(requests[0]["time"], tiklar::IsoTime(server.now.load()));
    EXPECT_EQ(requests[0]["browser"], "Chrome, Android");
    const std::string denied =
        "/api/teacher/requests/" + std::to_string(requests[1]["id"].get<int>());
    EXPECT_EQ(teacher.Post(denied + "/deny").status, 200);
    EXPECT_EQ(third.Get("/api/join/status").status, 403);
    EXPECT_EQ(teacher.Post(denied + "/allow").status, 404);

    const std::string allowed =
        "/api/teacher/requests/" + std::to_string(requests[0]["id"].get<int>());
    EXPECT_EQ(teacher.Post(allowed + "/allow").status, 200);
    ASSERT_EQ(second.Get("/api/join/status").status, 200);
    const TestReply moved = second.Get("/api/attempt");
    EXPECT_EQ(moved.Json()["tasks"][0]["answer"], " 7");
    EXPECT_EQ(second.Post("/api/answer", {{"task", 2}, {"answer", "-3"}}).status, 200);
    const TestReply gone = first.Get("/api/attempt");
    EXPECT_EQ(gone.status, 401);
    EXPECT_EQ(gone.Error(), "Эта работа продолжена на другом устройстве.");
    EXPECT_EQ(first.Post("/api/answer", {{"task", 3}, {"answer", "1"}}).Error(), gone.Error());
    EXPECT_EQ(second.Get("/api/join/status").status, 401);
    EXPECT_EQ(teacher.Get("/api/teacher/works/1").Json()["students"].size(), 1u);
}

TEST(ClassAttempt, AnswersStopWhenTheTimeIsOver) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    const std::string code = server.MakeWork(teacher, {{"timeLimit", 40}});
    TestBrowser student = server.Browser();
    ASSERT_EQ(RunningServer::Join(student, code, "Иванова").status, 200);
    EXPECT_EQ(student.Get("/api/attempt").Json()["work"]["deadline"], "2027-01-15T08:40:00Z");
    server.now += 40 * 60 - 1;
    EXPECT_EQ(student.Post("/api/answer", {{"task", 1}, {"answer", "1"}}).status, 200);
    server.now += 1;
    const TestReply late = student.Post("/api/answer", {{"task", 2}, {"answer", "1"}});
    EXPECT_EQ(late.status, 409);
    EXPECT_NE(late.Error().find("Время"), std::string::npos) << late.body;
}

TEST(ClassAttempt, ResultsOpenInASpreadsheetAsText) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    const std::string code = server.MakeWork(teacher, {{"title", "Массивы 9А"}, {"taskCount", 2}});
    TestBrowser student = server.Browser();
    ASSERT_EQ(RunningServer::Join(student, code, "=HYPERLINK(\"x\")", "Мария", "9;А").status, 200);
    ASSERT_EQ(student.Post("/api/answer", {{"task", 2}, {"answer", "-3"}}).status, 200);
    const TestReply csv = teacher.Get("/api/teacher/works/1/results.csv");
    EXPECT_EQ(csv.Header("Content-Type"), "text/csv; charset=utf-8");
    EXPECT_EQ(csv.Header("Content-Disposition"),
              "attachment; filename=\"results.csv\"; "
              "filename*=UTF-8''%D0%9C%D0%B0%D1%81%D1%81%D0%B8%D0%B2%D1%8B%209%D0%90.csv");
    std::istringstream lines(csv.body);
    std::string header, row, rest;
    std::getline(lines, header, '\n');
    std::getline(lines, row, '\n');
    std::getline(lines, rest, '\n');
    EXPECT_EQ(header, "\xEF\xBB\xBF"
                      "Фамилия;Имя;Класс;Язык;Начал;Закончил;1;2;Верно\r");
    const std::string wrongOrRight = row.find("-3 ✓") != std::string::npos ? "✓" : "✗";
    EXPECT_EQ(row.substr(0, row.find(";Pascal;")), "\"'=HYPERLINK(\"\"x\"\")\";Мария;\"9;А\"");
    EXPECT_NE(row.find(";;'-3 " + wrongOrRight + ";"), std::string::npos) << row;
    EXPECT_EQ(row.back(), '\r');
    EXPECT_TRUE(rest.empty());
}

} // namespace
