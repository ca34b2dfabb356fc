#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ClassServerHarness.h"

namespace {

using tiklar::testing::RunningServer;
using tiklar::testing::TestBrowser;
using tiklar::testing::TestReply;

// A student's browser joined to a work, and the attempt the teacher's table gives it.
struct Joined {
    TestBrowser browser;
    int64_t attempt = 0;
};

class Term {
public:
    Term() : teacher_(server_.Teacher()) {}

    int64_t MakeWork(const nlohmann::json& fields = {}) {
        code_[++made_] = server_.MakeWork(teacher_, fields);
        return workId_[made_] = server_.workId;
    }
    const std::string& Code(int work) { return code_.at(work); }
    int64_t WorkId(int work) { return workId_.at(work); }

    // Joins work `work` (by the order it was made) under that name; the attempt's id.
    Joined Join(int work, const std::string& surname, const std::string& name,
                const std::string& className) {
        Joined joined{server_.Browser(), 0};
        const TestReply reply =
            RunningServer::Join(joined.browser, code_.at(work), surname, name, className);
        EXPECT_EQ(reply.status, 200) << surname << ' ' << reply.body;
        const nlohmann::json table =
            teacher_.Get("/api/teacher/works/" + std::to_string(workId_.at(work))).Json();
        for (const nlohmann::json& row : table["students"])
            if (row["surname"] == surname && row["name"] == name)
                joined.attempt = row["attempt"];
        return joined;
    }

    // Answers the tasks: 'r' right, 'w' wrong, '-' left out.
    void Answer(Joined& joined, const std::string& marks) {
        const auto tasks = server_.Storage().AttemptTasks(joined.attempt);
        for (std::size_t at = 0; at < marks.size() && at < tasks.size(); ++at) {
            if (marks[at] == '-')
                continue;
            const std::string& expected = tasks[at].drawn.expected;
            const std::string answer =
                marks[at] == 'r' ? expected : std::to_string(std::stoi(expected) + 1);
            EXPECT_EQ(joined.browser.Post("/api/answer", {{"task", at + 1}, {"answer", answer}}).status,
                      200);
        }
    }

    TestBrowser& Teacher() { return teacher_; }
    RunningServer& Server() { return server_; }

    // The class of that name in the roster; 0 when there is none.
    int64_t ClassId(const std::string& name) {
        const nlohmann::json classes = teacher_.Get("/api/teacher/classes").Json();
        for (const nlohmann::json& entry : classes["classes"])
            if (entry["name"] == name)
                return entry["id"];
        return 0;
    }

private:
    RunningServer server_;
    TestBrowser teacher_;
    int made_ = 0;
    std::map<int, std::string> code_;
    std::map<int, int64_t> workId_;
};

// "Иванова Мария: 2 3 —" for each student of the class, by the journal.
std::vector<std::string> ScoreRows(const nlohmann::json& journal) {
    std::vector<std::string> rows;
    for (const nlohmann::json& student : journal["students"]) {
        std::string row = student["surname"].get<std::string>() + ' ' +
                          student["name"].get<std::string>() + ':';
        for (const nlohmann::json& score : student["scores"])
            row += score.is_null() ? " —" : ' ' + std::to_string(score["right"].get<int>());
        rows.push_back(row);
    }
    return rows;
}

// Joins across works, under the spellings a class really types, come to one
// student or to two as a teacher would count them; the teacher's merge and
// split put right what the names cannot tell.
TEST(ClassRoster, JoinsAcrossWorksMakeOneStudentOrTwo) {
    Term term;
    for (int work = 1; work <= 4; ++work)
        term.MakeWork();
    const struct {
        int work;
        const char* surname;
        const char* name;
        const char* className;
    } joins[] = {
        {1, "Иванова", "Мария", "9А"},
        {2, "ИВАНОВА", "мария", "9 а"},  // other case, a space
        {3, "Иванова", "Мaрия", "9A"},   // Latin a and A
        {4, "Иваноа", "Мария", "9А"},    // a typo
        {1, "Иванова", "Мария", "9Б"},   // another class
        {2, "Иванова", "Мариё", "9А"},   // ё, another student
    };
    std::vector<Joined> joined;
    for (const auto& join : joins)
        joined.push_back(term.Join(join.work, join.surname, join.name, join.className));

    const int64_t nineA = term.ClassId("9А");
    ASSERT_NE(nineA, 0);
    ASSERT_NE(term.ClassId("9Б"), 0);
    const nlohmann::json journal =
        term.Teacher().Get("/api/teacher/classes/" + std::to_string(nineA)).Json();
    EXPECT_EQ(ScoreRows(journal), (std::vector<std::string>{
                                      "Иваноа Мария: — — — 0",
                                      "Иванова Мариё: — 0 — —",
                                      "Иванова Мария: 0 0 0 —",
                                  }));
    std::map<std::string, int64_t> id;
    for (const nlohmann::json& student : journal["students"])
        id[student["surname"].get<std::string>() + ' ' + student["name"].get<std::string>()] =
            student["id"];
    const int64_t mary = id["Иванова Мария"];
    const int64_t typo = id["Иваноа Мария"];
    const auto post = [&](int64_t student, const std::string& action, const nlohmann::json& body) {
        return term.Teacher().Post("/api/teacher/students/" + std::to_string(student) + '/' + action,
                                   body);
    };

    // Another class is never merged; a student with an attempt in the same work is another one.
    const int64_t other = term.Teacher()
                              .Get("/api/teacher/classes/" + std::to_string(term.ClassId("9Б")))
                              .Json()["students"][0]["id"];
    EXPECT_EQ(post(other, "merge", {{"into", mary}}).status, 409);
    EXPECT_EQ(post(id["Иванова Мариё"], "merge", {{"into", mary}}).status, 409);
    EXPECT_EQ(post(typo, "merge", {{"into", typo}}).status, 400);
    EXPECT_EQ(post(typo, "merge", {{"into", "x"}}).status, 400);
    EXPECT_EQ(post(999999, "merge", {{"into", mary}}).status, 404);

    const TestReply merged = post(typo, "merge", {{"into", mary}});
    ASSERT_EQ(merged.status, 200) << merged.body;
    EXPECT_EQ(ScoreRows(term.Teacher().Get("/api/teacher/classes/" + std::to_string(nineA)).Json()),
              (std::vector<std::string>{"Иванова Мариё: — 0 — —", "Иванова Мария: 0 0 0 0"}));
    // The typo's spelling is hers now: a later join under it finds her.
    const int64_t fifth = term.MakeWork();
    (void)fifth;
    term.Join(5, "Иваноа", "Мария", "9А");
    const nlohmann::json page =
        term.Teacher().Get("/api/teacher/students/" + std::to_string(mary)).Json();
    EXPECT_EQ(page["works"].size(), 5u) << page.dump();

    // The split takes the typo's attempts back into a student of their own.
    const TestReply split = post(mary, "split", {{"attempt", joined[3].attempt}});
    ASSERT_EQ(split.status, 201) << split.body;
    EXPECT_EQ(ScoreRows(term.Teacher().Get("/api/teacher/classes/" + std::to_string(nineA)).Json()),
              (std::vector<std::string>{"Иваноа Мария: — — — 0 0", "Иванова Мариё: — 0 — — —",
                                        "Иванова Мария: 0 0 0 — —"}));
    EXPECT_EQ(post(split.Json()["student"], "split", {{"attempt", joined[3].attempt}}).status, 409);
    EXPECT_EQ(post(mary, "split", {{"attempt", joined[3].attempt}}).status, 404);

    // A rename onto another student's spelling is refused; a good one is shown.
    EXPECT_EQ(post(split.Json()["student"], "rename",
                   {{"surname", "иванова"}, {"name", "Мария"}, {"class", "9А"}})
                  .status,
              409);
    EXPECT_EQ(post(mary, "rename", {{"surname", "Ива\u200Bнова"}, {"name", "М"}, {"class", "9А"}})
                  .status,
              400);
    const TestReply renamed =
        post(split.Json()["student"], "rename", {{"surname", "Иванова"}, {"name", "Мария"}, {"class", "9В"}});
    EXPECT_EQ(renamed.status, 200) << renamed.body;
}

} // namespace
