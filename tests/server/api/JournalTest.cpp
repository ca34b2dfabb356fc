/*
 * Drives a live class server over HTTP, as its teacher and as students' browsers, and checks what
 * the roster, the journal, homework due times and a student's list of works then show. Each test
 * owns one Term, which makes works, joins students to them and answers their tasks by script. The
 * order matters: a work has to be made before it is joined, and joined before it is answered,
 * since the answering step needs the attempt id that the join looked up. The tests then compare
 * the server's JSON, CSV, SVG and HTML with results counted by hand.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ApiFields.h"
#include "ClassServerHarness.h"

namespace {

using tiklar::testing::RunningServer;
using tiklar::testing::TestBrowser;
using tiklar::testing::TestReply;

// A student's browser joined to a work, and the attempt the teacher's table gives it.
struct Joined {
    TestBrowser browser;
    // Stays 0 when the teacher's table has no row with exactly the surname and name that were
    // typed.
    int64_t attempt = 0;
};

// Works are known by the order they were made, starting at 1, so a test can write "work 3" without
// carrying server ids and join codes around.
class Term {
public:
    Term() : teacher_(server_.Teacher()) {}

    int64_t MakeWork(const nlohmann::json& fields = {}) {
        // Since C++17 the right side of an assignment is evaluated first, so the work is made on
        // the server before the counter goes up. The first work lands under 1.
        code_[++made_] = server_.MakeWork(teacher_, fields);
        // The harness keeps only the latest work's id in one field, so it has to be copied here
        // before another work is made. The counter was already raised by the line above, so code
        // and id share a key.
        return workId_[made_] = server_.workId;
    }
    // at() throws std::out_of_range for a work that was not made, where operator[] would quietly
    // add an empty code.
    const std::string& Code(int work) { return code_.at(work); }
    int64_t WorkId(int work) { return workId_.at(work); }

    // Joins work `work` (by the order it was made) under that name; the attempt's id.
    Joined Join(int work, const std::string& surname, const std::string& name,
                const std::string& className) {
        Joined joined{server_.Browser(), 0};
        // The attempt id is not taken from this reply; it is found below by name in the teacher's
        // table of the work.
        const TestReply reply =
            RunningServer::Join(joined.browser, code_.at(work), surname, name, className);
        // A refused join is recorded as a failure but does not stop the test; the attempt then has
        // no row to be found by.
        EXPECT_EQ(reply.status, 200) << surname << ' ' << reply.body;
        const nlohmann::json table =
            teacher_.Get("/api/teacher/works/" + std::to_string(workId_.at(work))).Json();
        // The class is not compared, and the last matching row wins, so two students of one name
        // in one work cannot be told apart here.
        for (const nlohmann::json& row : table["students"])
            if (row["surname"] == surname && row["name"] == name)
                joined.attempt = row["attempt"];
        return joined;
    }

    // Answers the tasks: 'r' right, 'w' wrong, '-' left out.
    void Answer(Joined& joined, const std::string& marks) {
        // The expected answers are read straight from the server's storage; the answers themselves
        // go through the API like a student's.
        const auto tasks = server_.Storage().AttemptTasks(joined.attempt);
        // The shorter of the two ends the loop: "r" answers just the first task of three, and
        // marks beyond the last task are ignored.
        for (std::size_t at = 0; at < marks.size() && at < tasks.size(); ++at) {
            if (marks[at] == '-')
                continue;
            const std::string& expected = tasks[at].drawn.expected;
            // A wrong answer is the expected one plus 1, so "7" becomes "8". That needs
            // whole-number answers: std::stoi throws on text that does not start with a number.
            const std::string answer =
                marks[at] == 'r' ? expected : std::to_string(std::stoi(expected) + 1);
            // The API counts tasks from 1, the vector from 0, hence at + 1.
            EXPECT_EQ(
                joined.browser.Post("/api/answer", {{"task", at + 1}, {"answer", answer}}).status,
                200);
        }
    }

    TestBrowser& Teacher() { return teacher_; }
    RunningServer& Server() { return server_; }

    // The class of that name in the roster; 0 when there is none.
    int64_t ClassId(const std::string& name) {
        // The name must match the roster's own spelling exactly. A spelling that the server would
        // accept as the same class in a join, such as "9 а" for "9А", is not found here.
        const nlohmann::json classes = teacher_.Get("/api/teacher/classes").Json();
        for (const nlohmann::json& entry : classes["classes"])
            if (entry["name"] == name)
                return entry["id"];
        return 0;
    }

private:
    // Has to stay above teacher_: members are initialised in the order they are declared, and the
    // teacher's browser is made by the server.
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
        std::string row =
            student["surname"].get<std::string>() + ' ' + student["name"].get<std::string>() + ':';
        // A null score means the student did not join that work and prints as a dash, while a
        // student who joined and got nothing right prints 0.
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
    // Expected outcome: the first three joins are one student of 9А, and the typo, the other class
    // and the ё each make another, so 9А holds three students and 9Б one.
    const struct {
        int work;
        const char* surname;
        const char* name;
        const char* className;
    } joins[] = {
        {1, "Иванова", "Мария", "9А"}, {2, "ИВАНОВА", "мария", "9 а"}, // other case, a space
        {3, "Иванова", "Мaрия", "9A"},                                 // Latin a and A
        {4, "Иваноа", "Мария", "9А"},                                  // a typo
        {1, "Иванова", "Мария", "9Б"},                                 // another class
        {2, "Иванова", "Мариё", "9А"},                                 // ё, another student
    };
    // Kept in the order of the table above, so joined[3] is the attempt made under the typo; the
    // split below needs its id.
    std::vector<Joined> joined;
    for (const auto& join : joins)
        joined.push_back(term.Join(join.work, join.surname, join.name, join.className));

    const int64_t nineA = term.ClassId("9А");
    ASSERT_NE(nineA, 0);
    ASSERT_NE(term.ClassId("9Б"), 0);
    const nlohmann::json journal =
        term.Teacher().Get("/api/teacher/classes/" + std::to_string(nineA)).Json();
    // The rows are in alphabetical order, not code point order: "Мариё" stands before "Мария"
    // although ё has the higher code point. The student of 9Б does not appear.
    EXPECT_EQ(ScoreRows(journal), (std::vector<std::string>{
                                      "Иваноа Мария: — — — 0",
                                      "Иванова Мариё: — 0 — —",
                                      "Иванова Мария: 0 0 0 —",
                                  }));
    std::map<std::string, int64_t> id;
    // Maps the shown full name to the student id. A name missing from the journal would later read
    // as 0, because operator[] adds a zero entry.
    for (const nlohmann::json& student : journal["students"])
        id[student["surname"].get<std::string>() + ' ' + student["name"].get<std::string>()] =
            student["id"];
    const int64_t mary = id["Иванова Мария"];
    const int64_t typo = id["Иваноа Мария"];
    const auto post = [&](int64_t student, const std::string& action, const nlohmann::json& body) {
        return term.Teacher().Post(
            "/api/teacher/students/" + std::to_string(student) + '/' + action, body);
    };

    // Another class is never merged; a student with an attempt in the same work is another one.
    const int64_t other = term.Teacher()
                              .Get("/api/teacher/classes/" + std::to_string(term.ClassId("9Б")))
                              .Json()["students"][0]["id"];
    EXPECT_EQ(post(other, "merge", {{"into", mary}}).status, 409);
    // Both of them have an attempt in work 2, so one merged row would need two scores in that
    // column.
    EXPECT_EQ(post(id["Иванова Мариё"], "merge", {{"into", mary}}).status, 409);
    // Malformed requests get 400, which covers a merge into oneself and an id that is not a
    // number; a student who does not exist gets 404.
    EXPECT_EQ(post(typo, "merge", {{"into", typo}}).status, 400);
    EXPECT_EQ(post(typo, "merge", {{"into", "x"}}).status, 400);
    EXPECT_EQ(post(999999, "merge", {{"into", mary}}).status, 404);

    // The student in the path disappears and the one in "into" remains: "— — — 0" joined to "0 0 0
    // —" gives "0 0 0 0".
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
    // Three works of her own, the one brought by the merge, and the fifth just joined under the
    // typo.
    EXPECT_EQ(page["works"].size(), 5u) << page.dump();

    // The split takes the typo's attempts back into a student of their own.
    const TestReply split = post(mary, "split", {{"attempt", joined[3].attempt}});
    ASSERT_EQ(split.status, 201) << split.body;
    // Only the attempt in work 4 was named, yet work 5 moves too, because it was joined under the
    // same spelling. The split goes by spelling, not by single attempt.
    EXPECT_EQ(ScoreRows(term.Teacher().Get("/api/teacher/classes/" + std::to_string(nineA)).Json()),
              (std::vector<std::string>{"Иваноа Мария: — — — 0 0", "Иванова Мариё: — 0 — — —",
                                        "Иванова Мария: 0 0 0 — —"}));
    // The attempt now belongs to the new student, so asking to split it off again is a conflict
    // there, while on the student who lost it the attempt is not found.
    EXPECT_EQ(post(split.Json()["student"], "split", {{"attempt", joined[3].attempt}}).status, 409);
    EXPECT_EQ(post(mary, "split", {{"attempt", joined[3].attempt}}).status, 404);
    EXPECT_EQ(post(mary, "split", {{"attempt", "x"}}).status, 400);
    EXPECT_EQ(post(mary, "rename", nlohmann::json::object()).status, 400);

    // A rename onto another student's spelling is refused; a good one is shown.
    EXPECT_EQ(post(split.Json()["student"], "rename",
                   {{"surname", "иванова"}, {"name", "Мария"}, {"class", "9А"}})
                  .status,
              409);
    // The surname hides a zero-width space (U+200B), which would make two names that look the same
    // on screen differ.
    EXPECT_EQ(
        post(mary, "rename", {{"surname", "Ива\u200Bнова"}, {"name", "М"}, {"class", "9А"}}).status,
        400);
    // The same surname and name that were refused for 9А are accepted here, because spellings
    // clash only within one class. Nobody had joined from 9В before.
    const TestReply renamed = post(split.Json()["student"], "rename",
                                   {{"surname", "Иванова"}, {"name", "Мария"}, {"class", "9В"}});
    EXPECT_EQ(renamed.status, 200) << renamed.body;
}

} // namespace

namespace {

// A term of three works and four students of 9А, their answers scripted: the
// journal, its CSV and its print page hold exactly the hand-counted scores.
TEST(ClassJournal, TermOfThreeWorksGivesTheHandCountedTable) {
    Term term;
    for (const char* title : {"Первая", "Вторая", "Третья"})
        term.MakeWork({{"title", title}});
    // One mark per task in each string: "rrw" scores 2, "r-w" scores 1 and "w--" scores 0. Each
    // work misses one student, so dashes fall in every column.
    const struct {
        const char* surname;
        const char* name;
        const char* marks[3]; // per work; nullptr: not joined
    } students[] = {
        {"Алексеева", "Анна", {"rrw", "wwr", "rrr"}},
        {"Борисов", "Борис", {"rrr", nullptr, "r-w"}},
        {"Васильева", "Вера", {"w--", "rr-", nullptr}},
        {"Григорьев", "Глеб", {nullptr, "rrr", "www"}},
    };
    for (const auto& student : students)
        for (int work = 0; work < 3; ++work)
            if (student.marks[work]) {
                // Each work is joined from a new browser, so only the typed name and class tie a
                // student's works together.
                Joined joined = term.Join(work + 1, student.surname, student.name, "9А");
                term.Answer(joined, student.marks[work]);
            }

    // The class comes into being through the joins, so its id can be asked for only after them.
    const std::string classPath = "/api/teacher/classes/" + std::to_string(term.ClassId("9А"));
    const nlohmann::json journal = term.Teacher().Get(classPath).Json();
    EXPECT_EQ(ScoreRows(journal),
              (std::vector<std::string>{"Алексеева Анна: 2 1 3", "Борисов Борис: 3 — 1",
                                        "Васильева Вера: 0 2 —", "Григорьев Глеб: — 3 0"}));
    // Right / given among those who joined, unanswered tasks counted as given.
    const double shares[] = {5.0 / 9, 6.0 / 9, 4.0 / 9};
    const char* const titles[] = {"Первая", "Вторая", "Третья"};
    for (int work = 0; work < 3; ++work) {
        EXPECT_EQ(journal["works"][work]["title"], titles[work]);
        // First work: 2 + 3 + 0 right of 3 students × 3 tasks is 5/9. Second: 1 + 2 + 3 is 6/9.
        // Third: 3 + 1 + 0 is 4/9.
        EXPECT_DOUBLE_EQ(journal["works"][work]["share"].get<double>(), shares[work]) << work;
        EXPECT_EQ(journal["works"][work]["students"], 3) << work;
    }
    int given = 0, right = 0;
    for (const nlohmann::json& family : journal["families"]) {
        given += family["given"].get<int>();
        right += family["right"].get<int>();
    }
    // Nine joins of three tasks each make 27, and 5 + 6 + 4 right make 15. The split into families
    // depends on the tasks drawn, so only the sums are checked.
    EXPECT_EQ(given, 27);
    EXPECT_EQ(right, 15);

    // The first row is Алексеева, as the journal is sorted by surname.
    const int64_t anna = journal["students"][0]["id"];
    const nlohmann::json page =
        term.Teacher().Get("/api/teacher/students/" + std::to_string(anna)).Json();
    std::string scores;
    for (const nlohmann::json& work : page["works"])
        scores +=
            work["title"].get<std::string>() + ' ' + std::to_string(work["right"].get<int>()) + ';';
    EXPECT_EQ(scores, "Первая 2;Вторая 1;Третья 3;");

    const TestReply csv = term.Teacher().Get(classPath + "/journal.csv");
    EXPECT_EQ(csv.status, 200);
    // The leading line break pins the match to the start of a row, and the closing semicolon shows
    // that the third score ends there, so 3 cannot match 30.
    EXPECT_NE(csv.body.find("\r\nАлексеева;Анна;2;1;3;"), std::string::npos) << csv.body;
    // A work not joined is an empty field, so a spreadsheet does not take it for a zero.
    EXPECT_NE(csv.body.find("\r\nГригорьев;Глеб;;3;0;"), std::string::npos) << csv.body;
    const TestReply print =
        term.Teacher().Get("/teacher/classes/" + std::to_string(term.ClassId("9А")) + "/print");
    EXPECT_EQ(print.status, 200);
    EXPECT_NE(print.body.find("<td>2 из 3</td><td>1 из 3</td><td>3 из 3</td>"), std::string::npos);
    const TestReply chart = term.Teacher().Get(classPath + "/chart.svg");
    EXPECT_EQ(chart.Header("Content-Type"), "image/svg+xml");
    EXPECT_NE(chart.body.find("<svg"), std::string::npos);
}

// What the teacher typed reaches the pictures and the print page as text only;
// the journal's routes are the teacher's and refuse what is not there.
TEST(ClassJournal, RoutesAreTheTeachersAndEscapeWhatWasTyped) {
    Term term;
    // Holds the characters that HTML and XML give a meaning to: angle brackets, ampersand and both
    // quotes.
    term.MakeWork({{"title", "<script>&\"'"}});
    Joined joined = term.Join(1, "<b>Иванов</b>", "Иван", "9А");
    term.Answer(joined, "r");
    const std::string id = std::to_string(term.ClassId("9А"));
    for (const std::string& path :
         {"/api/teacher/classes/" + id + "/chart.svg", "/teacher/classes/" + id + "/print"}) {
        const TestReply reply = term.Teacher().Get(path);
        EXPECT_EQ(reply.status, 200) << path;
        // Both replies are markup that a browser would interpret, so neither typed tag may appear
        // in them unescaped.
        EXPECT_EQ(reply.body.find("<script>"), std::string::npos) << path;
        EXPECT_EQ(reply.body.find("<b>"), std::string::npos) << path;
    }
    TestBrowser stranger = term.Server().Browser();
    // Without a login the answer is 401 even for a class that exists. For the teacher, an unknown
    // id and one that is not a number are both 404.
    const struct {
        TestBrowser* who;
        std::string path;
        int status;
    } cases[] = {
        {&stranger, "/api/teacher/classes", 401},
        {&stranger, "/api/teacher/classes/" + id, 401},
        {&stranger, "/teacher/classes/" + id + "/print", 401},
        {&term.Teacher(), "/api/teacher/classes/99999", 404},
        {&term.Teacher(), "/api/teacher/classes/99999/journal.csv", 404},
        {&term.Teacher(), "/api/teacher/students/99999", 404},
        {&term.Teacher(), "/api/teacher/students/99999/chart.svg", 404},
        {&term.Teacher(), "/api/teacher/classes/x", 404},
    };
    for (const auto& c : cases) {
        const TestReply reply = c.who->Get(c.path);
        EXPECT_EQ(reply.status, c.status) << c.path;
        // Only the API's refusals must carry an error text; the print page is checked by its
        // status alone.
        if (c.path.starts_with("/api/")) {
            EXPECT_FALSE(reply.Error().empty()) << c.path;
        }
    }
    EXPECT_EQ(stranger.Post("/api/teacher/students/1/merge", {{"into", 2}}).status, 401);
}

} // namespace

namespace {

// Counts from the server's own clock, which the test moves by hand, so due times can be compared
// as exact text and no test has to wait a day.
std::string IsoAfter(const RunningServer& server, int64_t seconds) {
    return tiklar::IsoTime(server.now.load() + seconds);
}

constexpr int64_t kDay = 24 * 60 * 60;

// A homework is open for days: answers until its due time, a Russian 409
// after it; the list of works puts the soonest due first, and the table
// names the class's students who have not begun.
TEST(ClassHomework, AnswersAreTakenUntilTheDueTime) {
    Term term;
    RunningServer& server = term.Server();
    // A reference to the Term's own browser, so the new login assigned to it further down also
    // replaces the one that the Term uses.
    TestBrowser& teacher = term.Teacher();
    const struct {
        nlohmann::json fields;
        const char* error;
    } refused[] = {
        {{{"due", IsoAfter(server, kDay)}, {"timeLimit", 40}}, "что-то одно"},
        {{{"due", IsoAfter(server, -60)}}, "уже прошёл"},
        {{{"due", IsoAfter(server, 61 * kDay)}}, "60 дней"},
        {{{"due", "завтра"}}, "не прочитан"},
        {{{"due", "2027-02-30T10:00:00Z"}}, "не прочитан"},
        {{{"due", 1800000000}}, "не прочитан"},
        {{{"class", "9\u200BА"}}, "Класс"},
        {{{"aimed", "да"}}, "aimed"},
    };
    for (const auto& c : refused) {
        // The base work is the same for each case, and update() adds or overrides only the fields
        // under test, so the refusal comes from them.
        nlohmann::json work = {{"title", "Д"}, {"taskCount", 2}, {"lang", 0}, {"mode", "training"}};
        work.update(c.fields);
        const TestReply reply = teacher.Post("/api/teacher/works", work);
        EXPECT_EQ(reply.status, 400) << c.fields.dump();
        // The status is 400 in each case; the fragment of the message tells which rule refused.
        EXPECT_NE(reply.Error().find(c.error), std::string::npos) << reply.Error();
    }

    term.MakeWork({{"title", "Урок"}});
    // This join puts Петров into the roster of 9А, which is what later lets him be listed as not
    // having begun the homework.
    Joined early = term.Join(1, "Петров", "Пётр", "9А");
    term.MakeWork({{"title", "Позже"}, {"due", IsoAfter(server, 3 * kDay)}});
    // Two tasks, so that one is still open when the due time passes. The class is given in lower
    // case on purpose.
    term.MakeWork(
        {{"title", "Раньше"}, {"due", IsoAfter(server, kDay)}, {"class", "9а"}, {"taskCount", 2}});
    std::string order;
    const nlohmann::json works = teacher.Get("/api/teacher/works").Json();
    for (const nlohmann::json& work : works["works"])
        order += work["title"].get<std::string>() + ';';
    // Due in one day, then in three; the work without a due time comes last.
    EXPECT_EQ(order, "Раньше;Позже;Урок;");

    Joined student = term.Join(3, "Сидорова", "Анна", "9А");
    nlohmann::json attempt = student.browser.Get("/api/attempt").Json();
    EXPECT_EQ(attempt["work"]["due"], IsoAfter(server, kDay));
    // With no time limit set, the student's deadline is the work's due time itself.
    EXPECT_EQ(attempt["work"]["deadline"], IsoAfter(server, kDay));
    term.Answer(student, "r");
    nlohmann::json table =
        teacher.Get("/api/teacher/works/" + std::to_string(term.WorkId(3))).Json();
    // The class has two students by now and Сидорова has joined this work, so only Петров is left.
    ASSERT_EQ(table["notStarted"].size(), 1u) << table["notStarted"].dump();
    EXPECT_EQ(table["notStarted"][0]["surname"], "Петров");
    EXPECT_EQ(table["work"]["class"], "9А") << "the roster's name of the class";

    // Moves the clock exactly onto the due time, not past it: the due moment itself is already too
    // late.
    server.now += kDay;
    // Task 2 has not been answered yet, so the refusal can come only from the time and not from a
    // second answer to one task.
    const TestReply late = student.browser.Post("/api/answer", {{"task", 2}, {"answer", "5"}});
    EXPECT_EQ(late.status, 409);
    EXPECT_EQ(late.Error(), "Срок сдачи работы истёк: ответы больше не принимаются.");
    TestBrowser latecomer = server.Browser();
    const TestReply join = RunningServer::Join(latecomer, term.Code(3), "Петров", "Пётр", "9А");
    EXPECT_EQ(join.status, 409);
    EXPECT_EQ(join.Error(), "Срок сдачи работы истёк: войти в неё уже нельзя.");
    // The browser that holds its attempt still opens it, to see its results.
    EXPECT_EQ(RunningServer::Join(student.browser, term.Code(3), "Сидорова", "Анна", "9А").status,
              200);
    teacher = server.Teacher(); // a day later: the session has ended
    table = teacher.Get("/api/teacher/works/" + std::to_string(term.WorkId(3))).Json();
    // She left a task open and never handed the work in, so it counts as finished at the due time,
    // which is where the clock now stands.
    EXPECT_EQ(table["students"][0]["finished"], IsoAfter(server, 0)) << table.dump();
    attempt = student.browser.Get("/api/attempt").Json();
    EXPECT_EQ(attempt["finished"], true);
    (void)early;
}

} // namespace

namespace {

// A student's «Мои работы» gives each earlier work its result, where the
// work itself shows it: a test's only once the teacher has shown the results.
TEST(ClassRoster, AStudentsEarlierWorksShowTheirResults) {
    Term term;
    term.MakeWork({{"title", "Тренировка"}});
    const int64_t test = term.MakeWork({{"title", "Контрольная"}, {"mode", "test"}});
    Joined first = term.Join(1, "Петров", "Пётр", "9А");
    // Has to come before the second join: afterwards the same browser's answers go to the test
    // instead.
    term.Answer(first, "rrw");
    TestBrowser& browser = first.browser;
    ASSERT_EQ(RunningServer::Join(browser, term.Code(2), "Петров", "Пётр", "9А").status, 200);
    // Whether "1" is right depends on the task drawn, which is why both scores are accepted at the
    // end.
    ASSERT_EQ(browser.Post("/api/answer", {{"task", 1}, {"answer", "1"}}).status, 200);
    // Writes each work as title, tasks answered and tasks right, with "?" where the server gives
    // null because the result is not shown yet.
    const auto results = [&] {
        const nlohmann::json works = browser.Get("/api/works").Json();
        std::string shown;
        for (const nlohmann::json& work : works["works"])
            shown += work["title"].get<std::string>() + ' ' +
                     std::to_string(work["answered"].get<int>()) + ' ' +
                     (work["right"].is_null() ? "?" : std::to_string(work["right"].get<int>())) +
                     ';';
        return shown;
    };
    // The training work shows 3 answered and 2 right at once, while the test shows only that one
    // task was answered.
    EXPECT_EQ(results(), "Контрольная 1 ?;Тренировка 3 2;");
    ASSERT_EQ(term.Teacher().Post("/api/teacher/works/" + std::to_string(test) + "/results").status,
              200);
    const std::string shown = results();
    EXPECT_TRUE(shown == "Контрольная 1 0;Тренировка 3 2;" ||
                shown == "Контрольная 1 1;Тренировка 3 2;")
        << shown;
}

} // namespace
