/*
 * Drives a running class server over HTTP as a teacher and as students, and checks what each of
 * them is told as a work goes on. The expected tasks are drawn apart from the server: the
 * teacher's table gives a sheetCommand for a student, its seed and language are parsed out, and
 * the same variant is drawn again in the test process. Each test starts its own RunningServer, so
 * the ids of its works begin at 1 and can be written out in paths. Inside a test the order of
 * requests matters, since each changes the state the next one meets, and time is moved by adding
 * to server.now.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ApiFields.h"
#include "ApiMisreadings.h"
#include "ClassServerHarness.h"
#include "Explanation.h"
#include "ExplanationText.h"
#include "Misreadings.h"
#include "VariantDraw.h"

namespace {

using tiklar::testing::RunningServer;
using tiklar::testing::TestBrowser;
using tiklar::testing::TestReply;

// The words of a shell command, with '…' quoting undone.
std::vector<std::string> ShellWords(const std::string& command) {
    // A quote only switches the state and is not copied, so --title 'A b' gives two words, --title
    // and A b. Backslashes and double quotes are ordinary characters here.
    std::vector<std::string> words;
    std::string word;
    // inWord is kept apart from word.empty() so that a quoted empty string still counts as a word,
    // while several spaces in a row add none.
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
    // The last word has no space after it to push it, so it is added here.
    if (inWord)
        words.push_back(word);
    return words;
}

// Gives the word after the first match of the option, or an empty string when the option is
// missing or comes last. Values are not told from options, so an earlier value spelled like the
// option would match first.
std::string After(const std::vector<std::string>& words, const std::string& option) {
    // Written as at + 1 < size because size() is unsigned: size() - 1 would wrap around for an
    // empty list.
    for (std::size_t at = 0; at + 1 < words.size(); ++at)
        if (words[at] == option)
            return words[at + 1];
    return {};
}

// One locally drawn task in the form the API's fields are compared with. The expected answer keeps
// the leading space of the answer format, so a test that needs the bare number strips it.
struct SheetTask {
    std::string text;
    std::string expected;
    std::string explanation;
};

// What tiklar-sheet --pdf draws for the command's -n, --lang and --seed.
std::vector<SheetTask> SheetVariant(const std::string& command) {
    // Entry n - 1 of the result is the student's task n: the tasks are taken in order from one
    // draw that has the seed and language of the command.
    const std::vector<std::string> words = ShellWords(command);
    // at() throws on a command with too few words, which fails the test instead of reading past
    // the end.
    EXPECT_EQ(words.at(0), "tiklar-sheet");
    EXPECT_EQ(words.at(1), "--pdf");
    // The position in this list is the language number the draw takes and the API reports, so
    // python is 4. Reordering it would draw another variant.
    const char* const languages[] = {"pascal", "algorithmic", "basic", "cpp", "python"};
    uint8_t lang = 0;
    // The bound is tested before the element is read, so an unknown name stops at 5 without
    // touching languages[5], and the check below prints the command.
    while (lang < 5 && After(words, "--lang") != languages[lang])
        ++lang;
    EXPECT_LT(lang, 5) << command;
    // The seed is read as an unsigned 64-bit number. A command without --seed gives stoull an
    // empty string, and it throws.
    tiklar::VariantDraw draw(std::stoull(After(words, "--seed")), lang);
    tiklar::ExplanationTrace trace;
    draw.StartVariant();
    std::vector<SheetTask> tasks;
    for (int n = std::stoi(After(words, "-n")); n > 0; --n) {
        // NextTask fills the trace that Explain reads a few lines below for the same task, so the
        // two calls have to stay in one iteration.
        const tiklar::TaskState& s = draw.NextTask(&trace);
        std::string text = s.taskText;
        // The draw ends rows with a carriage return, while the API's text has newlines between
        // them.
        for (char& ch : text)
            if (ch == '\r')
                ch = '\n';
        // Drops the separator after the last row, so that the text ends with the row itself. The
        // printing test relies on this when it takes what follows the last newline.
        text.pop_back();
        tasks.push_back(
            {text, s.expectedAnswer,
             tiklar::ExplanationText(*trace.Explain(s, lang), tiklar::ExplanationForm::Full)});
    }
    return tasks;
}

// Another answer than the expected one, in the answer format.
std::string WrongAnswer(const std::string& expected) {
    // stoi skips leading spaces and reads the sign, so " 7" gives "8" and "-1" gives "0". Adding
    // one makes the number differ whatever the expected answer is.
    return std::to_string(std::stoi(expected) + 1);
}

// Asks the server anew on each call, so the row shows the state at that moment. In these tests the
// row number follows the order of joining, from 0, and the browser has to be logged in as the
// teacher.
nlohmann::json StudentRow(TestBrowser& teacher, int64_t workId, std::size_t row) {
    return teacher.Get("/api/teacher/works/" + std::to_string(workId)).Json()["students"][row];
}

// The student's tasks are the variant the teacher's command prints, and in
// «Тренировка» each verdict, answer and «Разбор» comes right after that answer.
TEST(ClassAttempt, TrainingVariantIsTheSheetsAndEachVerdictFollowsItsAnswer) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    // The language is sent as -1, yet the attempt has to report a definite one, and the command
    // has to name the same one for the local draw to match.
    const std::string code = server.MakeWork(teacher, {{"taskCount", 5}, {"lang", -1}});
    TestBrowser student = server.Browser();
    ASSERT_EQ(RunningServer::Join(student, code, "Иванова").status, 200);

    const nlohmann::json row = StudentRow(teacher, server.workId, 0);
    const std::string command = row["sheetCommand"];
    // The seed travels as a JSON string. As a number, a 64-bit value above 2^53 would lose digits
    // in a browser's JavaScript.
    EXPECT_EQ(After(ShellWords(command), "--seed"), row["seed"]);
    // The name holds a space, so this also checks that the command quotes it: unquoted, the word
    // after --pdf would end at the surname.
    EXPECT_EQ(After(ShellWords(command), "--pdf"), "Иванова Мария.pdf");
    EXPECT_EQ(After(ShellWords(command), "--title"), "Проверочная");
    const std::vector<SheetTask> sheet = SheetVariant(command);

    nlohmann::json attempt = student.Get("/api/attempt").Json();
    EXPECT_EQ(attempt["lang"], 4);
    EXPECT_EQ(attempt["langName"], "Python");
    // A fatal check, because the loop below indexes the tasks by the sheet's size.
    ASSERT_EQ(attempt["tasks"].size(), 5u);
    for (std::size_t at = 0; at < sheet.size(); ++at) {
        SCOPED_TRACE(at + 1);
        EXPECT_EQ(attempt["tasks"][at]["text"], sheet[at].text);
        // attempt is not const, so [] on a missing key yields null as well: the check holds
        // whether the field is null or left out.
        EXPECT_EQ(attempt["tasks"][at]["expected"], nullptr);
    }

    // Typed another way than the answer format, read by the trainer's rules.
    const std::string& expected = sheet[1].expected;
    // The first character of the expected answer is the place of the sign, a space or a minus. It
    // is replaced by an explicit sign and a zero: " 7" is typed as "+07", and "-3" as "-03".
    const std::string typed = (expected[0] == '-' ? "-0" : "+0") + expected.substr(1);
    // Tasks are numbered from 1 in requests and from 0 in arrays, so task 2 is sheet[1].
    const TestReply right = student.Post("/api/answer", {{"task", 2}, {"answer", typed}});
    ASSERT_EQ(right.status, 200) << right.body;
    EXPECT_EQ(right.Json()["verdict"], "right");
    // The reply gives back the answer in the answer format, not as it was typed.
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
        // Tasks 2 and 4 were answered above. The other three must still tell nothing, so one
        // answer does not open the rest of the variant.
        const bool answered = at == 1 || at == 3;
        // The json wrapper gives both branches a common type, and nullptr becomes JSON null.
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
    // With one student the share is 1.0 where that student is right, which is task 2 only. The
    // wrong answer to task 4 counts as 0.0, just like a task with no answer.
    EXPECT_EQ(table["share"], nlohmann::json::parse("[0.0, 1.0, 0.0, 0.0, 0.0]"));
    EXPECT_EQ(table["students"][0]["answered"], 2);
}

// No answer to the student tells a right answer or a verdict of «Контрольная»
// before the teacher shows the results, whatever else happened.
void ExpectNothingDue(const TestReply& reply) {
    SCOPED_TRACE(reply.body);
    // Searched in the raw body, so the phrase is found in whatever field it might appear.
    EXPECT_EQ(reply.body.find("Итог:"), std::string::npos);
    const nlohmann::json json = reply.Json();
    // A reply without tasks, such as a refusal, gets an empty array and skips the loop. In a task
    // the five keys must be present and null, since [] on a const object needs an existing key.
    for (const nlohmann::json& task : json.value("tasks", nlohmann::json::array()))
        for (const char* due : {"expected", "verdict", "explanation", "diagnosis", "diagnosisText"})
            EXPECT_EQ(task[due], nullptr) << due;
    // At the top level a field may be null or absent: value() returns the null default for a
    // missing key.
    for (const char* due :
         {"verdict", "expected", "explanation", "score", "diagnosis", "diagnosisText"})
        EXPECT_EQ(json.value(due, nlohmann::json()), nullptr) << due;
}

// The first task of the command's variant that a misreading explains, drawn
// apart from the server, with the first of its misreadings. A task whose
// every misreading gives the right answer has none, so the variant is long
// enough that one of its tasks has some.
struct MisreadTask {
    // Counted from 1 as in requests, so 0 is free to mean that no task was found.
    int number = 0;
    tiklar::Diagnosis misread;
};

// Draws in language 0, so the work has to be made with lang 0 too, or the tasks found here would
// not be the student's.
MisreadTask FirstMisreadTask(const std::string& command, int taskCount) {
    const std::vector<std::string> words = ShellWords(command);
    tiklar::VariantDraw draw(std::stoull(After(words, "--seed")), 0);
    draw.StartVariant();
    // Tasks without a misreading are still drawn, because the draw reaches task n only by passing
    // through those before it.
    for (int number = 1; number <= taskCount; ++number) {
        tiklar::ExplanationTrace trace;
        const tiklar::TaskState& s = draw.NextTask(&trace);
        const std::vector<tiklar::Diagnosis> all =
            tiklar::Misreadings(tiklar::StartOf(s, *trace.Explain(s, 0)));
        if (!all.empty())
            return {number, all.front()};
    }
    // ADD_FAILURE marks the test as failed but does not leave it. The number 0 returned next is
    // what stops the caller at its ASSERT_GT.
    ADD_FAILURE() << "no task of the variant has a misreading: " << command;
    return {};
}

// A wrong answer that a misreading gives keeps its codes: the student is told
// in «Тренировка» at once, the teacher's table counts it per misreading and
// names whose it is, and the spreadsheet has a column with the codes.
TEST(ClassAttempt, AWrongAnswerKeepsTheMisreadingsThatGiveIt) {
    // The work and the local search share this count, so a task that is found surely exists in the
    // attempt.
    constexpr int kTasks = 12;
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    const std::string code = server.MakeWork(teacher, {{"taskCount", kTasks}, {"lang", 0}});
    TestBrowser student = server.Browser();
    ASSERT_EQ(RunningServer::Join(student, code, "Иванова").status, 200);
    const MisreadTask task =
        FirstMisreadTask(StudentRow(teacher, server.workId, 0)["sheetCommand"], kTasks);
    ASSERT_GT(task.number, 0);
    const tiklar::Diagnosis& misread = task.misread;
    const std::string code0(misread.code);
    const auto at = static_cast<std::size_t>(task.number - 1);

    const TestReply answered =
        student.Post("/api/answer", {{"task", task.number}, {"answer", std::to_string(misread.c)}});
    ASSERT_EQ(answered.status, 200) << answered.body;
    const nlohmann::json reply = answered.Json();
    EXPECT_EQ(reply["verdict"], "wrong");
    // Checked fatally before element 0 is read below.
    ASSERT_TRUE(reply["diagnosis"].is_array() && !reply["diagnosis"].empty()) << reply.dump();
    EXPECT_EQ(reply["diagnosis"][0], code0);
    const std::string told = reply["diagnosisText"];
    // rfind with position 0 can match only at the very start, so this tests that the text begins
    // with the phrase.
    EXPECT_EQ(told.rfind("Ваш ответ " + std::to_string(misread.c) + " получается, если ", 0), 0u)
        << told;
    EXPECT_EQ(student.Get("/api/attempt").Json()["tasks"][at]["diagnosisText"], told);

    const nlohmann::json table = teacher.Get("/api/teacher/works/1").Json();
    EXPECT_EQ(table["students"][0]["answers"][at]["diagnosis"], reply["diagnosis"]);
    // The next task has no answer, so it must have no diagnosis. The remainder wraps from the last
    // task to the first: for task 12, at is 11 and the index is 0.
    EXPECT_EQ(table["students"][0]["answers"][(at + 1) % kTasks]["diagnosis"], nullptr);
    ASSERT_FALSE(table["misreadings"].empty()) << table.dump();
    const nlohmann::json& first = table["misreadings"][0];
    EXPECT_EQ(first["code"], code0);
    // The name the API documents for the code, not the one the code looks up.
    std::string documentedName;
    for (const auto& row : tiklar::testing::DocumentedMisreadings(TIKLAR_API_MD))
        if (row.code == code0)
            documentedName = row.name;
    EXPECT_FALSE(documentedName.empty()) << code0;
    EXPECT_EQ(first["name"], documentedName);
    EXPECT_EQ(first["count"], 1);
    EXPECT_EQ(first["students"], nlohmann::json::array({"Иванова Мария (9А)"}));
    // This is the only wrong answer in the work, so the table lists exactly the codes of the
    // reply.
    EXPECT_EQ(table["misreadings"].size(), reply["diagnosis"].size());

    const std::string csv = teacher.Get("/api/teacher/works/1/results.csv").body;
    // The semicolon ties the match to the start of a cell: for task 2, ";2: " cannot be found
    // inside "12: ".
    EXPECT_NE(csv.find(";" + std::to_string(task.number) + ": " + code0), std::string::npos) << csv;
}

// «Контрольная» is open, then closed (and may open again), then its results
// are shown, for good. Each state against each request: what it answers and
// what the student may see.
TEST(ClassAttempt, TestModeStatesAgainstRequests) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    const std::string code = server.MakeWork(teacher, {{"taskCount", 4}, {"mode", "test"}});
    TestBrowser student = server.Browser();
    ASSERT_EQ(RunningServer::Join(student, code, "Кузнецов", "Пётр").status, 200);
    const std::vector<SheetTask> sheet =
        SheetVariant(StudentRow(teacher, server.workId, 0)["sheetCommand"]);
    // Task 1 is answered right and the others wrong, which gives the score of 1 and the two
    // verdicts checked once the results are shown.
    const auto answerOf = [&](int task) {
        const std::string& expected = sheet[static_cast<std::size_t>(task - 1)].expected;
        return nlohmann::json{{"task", task},
                              {"answer", task == 1 ? expected : WrongAnswer(expected)}};
    };
    const std::string work = "/api/teacher/works/1";
    // The request is kept as a closure, so building the list sends nothing; each one is sent when
    // the loop reaches it.
    struct Step {
        const char* what;
        std::function<TestReply()> request;
        int status;
    };
    // The steps share one work and one student, so their order is part of the test. Reopening an
    // open work is accepted and changes nothing for the next step. Task 2 is refused while the
    // work is closed, then accepted after it reopens.
    const std::vector<Step> steps = {
        {"open: answer", [&] { return student.Post("/api/answer", answerOf(1)); }, 200},
        {"open: attempt", [&] { return student.Get("/api/attempt"); }, 200},
        {"open: reopen", [&] { return teacher.Post(work + "/reopen"); }, 200},
        {"open: close", [&] { return teacher.Post(work + "/close"); }, 200},
        {"closed: answer", [&] { return student.Post("/api/answer", answerOf(2)); }, 409},
        {"closed: attempt", [&] { return student.Get("/api/attempt"); }, 200},
        {"closed: join again",
         [&] { return RunningServer::Join(student, code, "Кузнецов", "Пётр"); }, 200},
        {"closed: reopen", [&] { return teacher.Post(work + "/reopen"); }, 200},
        {"reopened: answer", [&] { return student.Post("/api/answer", answerOf(2)); }, 200},
        {"reopened: finish", [&] { return student.Post("/api/finish"); }, 200},
        {"finished: attempt", [&] { return student.Get("/api/attempt"); }, 200},
        {"finished: close", [&] { return teacher.Post(work + "/close"); }, 200},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const TestReply reply = step.request();
        EXPECT_EQ(reply.status, step.status) << reply.body;
        // Applied to the teacher's replies and to the refusal as well, not only to the student's
        // page.
        ExpectNothingDue(reply);
    }
    // Closing the work is not showing its results: after the last close they are still hidden.
    EXPECT_EQ(teacher.Get(work).Json()["work"]["resultsShown"], false);

    const TestReply shown = teacher.Post(work + "/results");
    ASSERT_EQ(shown.status, 200) << shown.body;
    const nlohmann::json results = student.Get("/api/attempt").Json();
    EXPECT_EQ(results["work"]["resultsShown"], true);
    EXPECT_EQ(results["score"], 1);
    for (std::size_t at = 0; at < 4; ++at) {
        SCOPED_TRACE(at + 1);
        // Unanswered tasks too: the right answer and «Разбор».
        EXPECT_EQ(results["tasks"][at]["expected"], sheet[at].expected);
        EXPECT_EQ(results["tasks"][at]["explanation"], sheet[at].explanation);
        EXPECT_EQ(results["tasks"][at]["verdict"], at == 0   ? nlohmann::json("right")
                                                   : at == 1 ? nlohmann::json("wrong")
                                                             : nullptr);
        // Once shown, the wrong answer is told what gives it, or that nothing common does.
        EXPECT_EQ(results["tasks"][at]["diagnosisText"].is_string(), at == 1);
    }
    // Showing the results cannot be repeated or undone by reopening, while closing is still
    // accepted although the work is already closed.
    const std::vector<std::pair<const char*, int>> after = {
        {"/results", 409}, {"/reopen", 409}, {"/close", 200}};
    for (const auto& [path, status] : after) {
        SCOPED_TRACE(path);
        const TestReply reply = teacher.Post(work + path);
        EXPECT_EQ(reply.status, status) << reply.body;
        // A refusal has to carry an error text; a reply with 200 needs none.
        EXPECT_FALSE(reply.Error().empty() && status != 200);
    }
    EXPECT_EQ(student.Post("/api/answer", answerOf(3)).status, 409);
    const nlohmann::json table = teacher.Get(work).Json();
    EXPECT_EQ(table["work"]["closed"], true);
    // Two, from tasks 1 and 2: the refused answer to task 3 left no trace.
    EXPECT_EQ(table["students"][0]["answered"], 2);
    // A work that does not exist gives 404, not the 409 of a work in the wrong state.
    EXPECT_EQ(teacher.Post("/api/teacher/works/9/results").status, 404);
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
    // The same browser joins twice and gets 200 both times, so it is recognised as the owner of
    // the attempt and does not have to wait.
    ASSERT_EQ(RunningServer::Join(first, code, "Иванова").status, 200);
    // "7" comes back in the answer format, with a space in the place of the sign.
    EXPECT_EQ(first.Get("/api/attempt").Json()["tasks"][0]["answer"], " 7");

    TestBrowser second = server.Browser();
    second.userAgent = "Mozilla/5.0 (Linux; Android 13; SM-A525F) AppleWebKit/537.36 (KHTML, "
                       "like Gecko) Chrome/120.0.0.0 Mobile Safari/537.36";
    // Moves the clock past the first join, so the time checked in the request can only be that of
    // the asking.
    server.now += 90;
    const TestReply waiting = RunningServer::Join(second, code, "Иванова");
    EXPECT_EQ(waiting.status, 409);
    EXPECT_EQ(waiting.Json()["waiting"], true);
    // While the request is undecided the status is 202, and the waiting browser has no attempt to
    // read, hence the 401.
    EXPECT_EQ(second.Get("/api/join/status").status, 202);
    EXPECT_EQ(second.Get("/api/attempt").status, 401);

    TestBrowser third = server.Browser();
    ASSERT_EQ(RunningServer::Join(third, code, "Иванова").status, 409);
    const nlohmann::json requests = teacher.Get("/api/teacher/works/1").Json()["requests"];
    // Fatal, because both requests are indexed below. The second one is denied and the first
    // allowed, which checks that each decision reaches its own browser.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["surname"], "Иванова");
    // What tells the teacher which machine asks: when, and with what.
    EXPECT_EQ(requests[0]["time"], tiklar::IsoTime(server.now.load()));
    EXPECT_EQ(requests[0]["browser"], "Chrome, Android");
    const std::string denied =
        "/api/teacher/requests/" + std::to_string(requests[1]["id"].get<int>());
    EXPECT_EQ(teacher.Post(denied + "/deny").status, 200);
    EXPECT_EQ(third.Get("/api/join/status").status, 403);
    // A decided request is gone: a denial cannot be turned into consent afterwards.
    EXPECT_EQ(teacher.Post(denied + "/allow").status, 404);

    const std::string allowed =
        "/api/teacher/requests/" + std::to_string(requests[0]["id"].get<int>());
    EXPECT_EQ(teacher.Post(allowed + "/allow").status, 200);
    ASSERT_EQ(second.Get("/api/join/status").status, 200);
    const TestReply moved = second.Get("/api/attempt");
    EXPECT_EQ(moved.Json()["tasks"][0]["answer"], " 7");
    EXPECT_EQ(second.Post("/api/answer", {{"task", 2}, {"answer", "-3"}}).status, 200);
    const TestReply gone = first.Get("/api/attempt");
    // The old browser loses the attempt at once, for reading and for answering, and both refusals
    // give the same reason.
    EXPECT_EQ(gone.status, 401);
    EXPECT_EQ(gone.Error(), "Эта работа продолжена на другом устройстве.");
    EXPECT_EQ(first.Post("/api/answer", {{"task", 3}, {"answer", "1"}}).Error(), gone.Error());
    // The wait is over once the browser has the attempt, so there is no status left to ask for.
    EXPECT_EQ(second.Get("/api/join/status").status, 401);
    // The attempt moved and was not copied: the table still has one student.
    EXPECT_EQ(teacher.Get("/api/teacher/works/1").Json()["students"].size(), 1u);
}

// A browser that joins the next lesson's work keeps its earlier attempts:
// they are listed, open again, and a join of their work goes on with them
// instead of waiting for the teacher.
TEST(ClassAttempt, EarlierWorksOfABrowserStayItsOwn) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    const std::string last = server.MakeWork(teacher, {{"title", "Прошлый урок"}});
    const std::string next = server.MakeWork(teacher, {{"title", "Этот урок"}});
    TestBrowser student = server.Browser();
    // A browser that has joined nothing gets an empty list, not an error.
    EXPECT_EQ(student.Get("/api/works").Json()["works"], nlohmann::json::array());
    ASSERT_EQ(RunningServer::Join(student, last, "Иванова").status, 200);
    ASSERT_EQ(student.Post("/api/answer", {{"task", 1}, {"answer", "7"}}).status, 200);
    ASSERT_EQ(RunningServer::Join(student, next, "Иванова").status, 200);
    EXPECT_EQ(student.Get("/api/attempt").Json()["work"]["code"], next);

    const nlohmann::json works = student.Get("/api/works").Json()["works"];
    ASSERT_EQ(works.size(), 2u) << works;
    EXPECT_EQ(works[0]["code"], next);
    EXPECT_EQ(works[0]["current"], true);
    EXPECT_EQ(works[1]["code"], last);
    EXPECT_EQ(works[1]["title"], "Прошлый урок");
    EXPECT_EQ(works[1]["student"]["surname"], "Иванова");
    EXPECT_EQ(works[1]["current"], false);

    // Opening an earlier work makes it the current one, so the next read of the attempt returns it
    // without a new join.
    ASSERT_EQ(student.Post("/api/works/open", {{"code", last}}).status, 200);
    nlohmann::json attempt = student.Get("/api/attempt").Json();
    EXPECT_EQ(attempt["work"]["code"], last);
    EXPECT_EQ(attempt["tasks"][0]["answer"], " 7");
    // Back to this lesson's work by its code and name: no request to the teacher.
    const TestReply again = RunningServer::Join(student, next, "Иванова");
    EXPECT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(student.Get("/api/attempt").Json()["work"]["code"], next);
    EXPECT_TRUE(teacher.Get("/api/teacher/works/2").Json()["requests"].empty());

    TestBrowser stranger = server.Browser();
    // Knowing the code is not enough to open a work here: the browser must have an attempt in it.
    EXPECT_EQ(stranger.Post("/api/works/open", {{"code", last}}).status, 404);
    // A cookie that is malformed and very long has to be read as holding no works, without failing
    // the request.
    stranger.cookies_["tiklar_works"] = "not-a-token." + std::string(5000, 'a');
    EXPECT_EQ(stranger.Get("/api/works").Json()["works"], nlohmann::json::array());
}

// The time limit ends the attempt by itself: its end is recorded at the
// deadline, and the teacher's table and the student's page both say so.
TEST(ClassAttempt, TheTimeLimitEndsTheAttempt) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    const std::string code = server.MakeWork(teacher, {{"timeLimit", 40}});
    TestBrowser student = server.Browser();
    ASSERT_EQ(RunningServer::Join(student, code, "Иванова").status, 200);
    // The limit is in minutes from the join: the clock stands at 08:00:00, and 40 minutes later is
    // 08:40:00.
    EXPECT_EQ(student.Get("/api/attempt").Json()["work"]["deadline"], "2027-01-15T08:40:00Z");
    // 2399 seconds after the join it is 08:39:59, the last second in which an answer is accepted.
    server.now += 40 * 60 - 1;
    EXPECT_EQ(student.Post("/api/answer", {{"task", 1}, {"answer", "1"}}).status, 200);
    EXPECT_EQ(StudentRow(teacher, server.workId, 0)["finished"], nullptr);
    // Now it is exactly the deadline, and the answer is refused: the deadline itself is already
    // outside the allowed time.
    server.now += 1;
    const TestReply late = student.Post("/api/answer", {{"task", 2}, {"answer", "1"}});
    EXPECT_EQ(late.status, 409);
    EXPECT_NE(late.Error().find("Время"), std::string::npos) << late.body;
    // Ten minutes on, the recorded end must still be 08:40:00, not the moment at which somebody
    // looked.
    server.now += 600;
    const nlohmann::json row = StudentRow(teacher, server.workId, 0);
    EXPECT_EQ(row["finished"], "2027-01-15T08:40:00Z");
    EXPECT_EQ(row["timeOver"], true);
    EXPECT_EQ(row["idle"], false);
    const TestReply reply = student.Get("/api/attempt");
    // The page counts down by the server's clock.
    EXPECT_EQ(reply.Header("Date"), "Fri, 15 Jan 2027 08:50:00 GMT");
    const nlohmann::json attempt = reply.Json();
    EXPECT_EQ(attempt["finished"], true);
    EXPECT_EQ(attempt["timeOver"], true);

    // Closed before the time was over: the close ended it.
    TestBrowser second = server.Browser();
    ASSERT_EQ(RunningServer::Join(second, code, "Петрова").status, 200);
    // The second student joined at 08:50, with a deadline at 09:30, and the work is closed at
    // 08:51.
    server.now += 60;
    ASSERT_EQ(teacher.Post("/api/teacher/works/1/close").status, 200);
    // It is now 09:31, past that deadline too, yet the end stays at the close and does not count
    // as time running out.
    server.now += 40 * 60;
    const nlohmann::json closed = StudentRow(teacher, server.workId, 1);
    EXPECT_EQ(closed["finished"], "2027-01-15T08:51:00Z");
    EXPECT_EQ(closed["timeOver"], false);
}

// One column for the answer and one for the mark, the count and the percent;
// a formula is kept from the spreadsheet, a negative number is not touched.
TEST(ClassAttempt, ResultsOpenInASpreadsheetAsText) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    const std::string code = server.MakeWork(teacher, {{"title", "Массивы 9А"}, {"taskCount", 3}});
    TestBrowser student = server.Browser();
    // The surname looks like a formula and contains quotes, the name starts with a minus, and the
    // class contains the separator, so one row covers each kind of escaping.
    ASSERT_EQ(RunningServer::Join(student, code, "=HYPERLINK(\"x\")", "-Мария", "9;А").status, 200);
    const std::vector<SheetTask> sheet =
        SheetVariant(StudentRow(teacher, server.workId, 0)["sheetCommand"]);
    ASSERT_EQ(student.Post("/api/answer", {{"task", 1}, {"answer", sheet[0].expected}}).status,
              200);
    // A negative wrong answer is needed to see that its minus is left alone. If -11 happens to be
    // right, -12 is sent.
    const std::string wrong = sheet[2].expected == "-11" ? "-12" : "-11";
    ASSERT_EQ(student.Post("/api/answer", {{"task", 3}, {"answer", wrong}}).status, 200);
    const TestReply csv = teacher.Get("/api/teacher/works/1/results.csv");
    EXPECT_EQ(csv.Header("Content-Type"), "text/csv; charset=utf-8");
    // A plain ASCII name comes first for clients that do not read the second, which is the title
    // in UTF-8 with percent-encoding.
    EXPECT_EQ(csv.Header("Content-Disposition"),
              "attachment; filename=\"results.csv\"; "
              "filename*=UTF-8''%D0%9C%D0%B0%D1%81%D1%81%D0%B8%D0%B2%D1%8B%209%D0%90.csv");
    // Splitting at the newline leaves the carriage return on the line, so the header check also
    // shows that rows end with both.
    std::istringstream lines(csv.body);
    std::string header, row, rest;
    std::getline(lines, header, '\n');
    std::getline(lines, row, '\n');
    std::getline(lines, rest, '\n');
    // The first three bytes are the UTF-8 byte order mark, by which spreadsheets recognise the
    // encoding. Each of the three tasks then has two columns.
    EXPECT_EQ(header, "\xEF\xBB\xBF"
                      "Фамилия;Имя;Класс;Язык;Начал;Закончил;1;1 отметка;2;2 отметка;3;3 отметка;"
                      "Верно;Процент;Ошибки;Коды ошибок\r");
    const std::string right = sheet[0].expected.substr(sheet[0].expected.find_first_not_of(' '));
    // An apostrophe goes before the equals sign and before the minus of the name, so both are read
    // as text. Cells with quotes or a semicolon are quoted, with inner quotes doubled.
    EXPECT_EQ(row.substr(0, row.find(";Pascal;")), "\"'=HYPERLINK(\"\"x\"\")\";'-Мария;\"9;А\"");
    // From the left: an empty finish time, task 1 right, two empty cells for task 2, task 3 wrong
    // with no apostrophe before its minus, one right answer, and 1 of 3 as 33 percent.
    EXPECT_NE(row.find(";;" + right + ";✓;;;" + wrong + ";✗;1;33;"), std::string::npos) << row;
    EXPECT_TRUE(rest.empty());
}

// A student's variant printed from the page: the tasks the student has with
// the key; the whole class one after another; nothing of another work's.
TEST(ClassAttempt, VariantsPrintFromThePage) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    const std::string code = server.MakeWork(teacher, {{"title", "Массивы <9А>"}});
    server.MakeWork(teacher, {}); // another work, with nobody in it
    TestBrowser anna = server.Browser();
    TestBrowser boris = server.Browser();
    ASSERT_EQ(RunningServer::Join(anna, code, "Алексеева", "Анна").status, 200);
    ASSERT_EQ(RunningServer::Join(boris, code, "Борисов", "Борис").status, 200);
    const nlohmann::json row = StudentRow(teacher, 1, 1);
    const std::vector<SheetTask> sheet = SheetVariant(row["sheetCommand"]);
    const std::string attempt = std::to_string(row["attempt"].get<int>());

    const TestReply page = teacher.Get("/teacher/works/1/print/" + attempt);
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.Header("Content-Type"), "text/html; charset=utf-8");
    // The angle brackets of the title must reach the page escaped, or the browser would take them
    // for a tag.
    EXPECT_NE(page.body.find("<h1>Массивы &lt;9А&gt;</h1>"), std::string::npos);
    EXPECT_NE(page.body.find("Борисов Борис"), std::string::npos);
    // A page for one student must not show anyone else in the class.
    EXPECT_EQ(page.body.find("Алексеева"), std::string::npos);
    for (std::size_t at = 0; at < sheet.size(); ++at) {
        const std::string number = std::to_string(at + 1);
        // The page prints the number without the leading space. The "<" required after it makes
        // the match cover the whole answer, so 1 is not found in 12.
        const std::string answer =
            sheet[at].expected.substr(sheet[at].expected.find_first_not_of(' '));
        // Борисов joined second: his is variant 2.
        EXPECT_NE(page.body.find("Вариант 2, задание " + number + ". Ответ: " + answer + "<"),
                  std::string::npos)
            << number;
        // The listing's last row, as the sheet prints it.
        const std::string last = sheet[at].text.substr(sheet[at].text.rfind('\n') + 1);
        EXPECT_NE(page.body.find(last), std::string::npos) << last;
    }
    const TestReply all = teacher.Get("/teacher/works/1/print");
    EXPECT_NE(all.body.find("Вариант 1 — Алексеева Анна"), std::string::npos);
    EXPECT_NE(all.body.find("Вариант 2 — Борисов Борис"), std::string::npos);
    // The print of the whole class leaves out the heading of the key.
    EXPECT_EQ(all.body.find("Ключ"), std::string::npos);

    // The attempt and work 2 both exist, but the attempt belongs to work 1, so the pair is not
    // found.
    EXPECT_EQ(teacher.Get("/teacher/works/2/print/" + attempt).status, 404);
    EXPECT_EQ(teacher.Get("/teacher/works/3/print").status, 404);
    // Without the teacher's login the page is refused, both to a new browser and to a student who
    // has joined the work.
    EXPECT_EQ(server.Browser().Get("/teacher/works/1/print/" + attempt).status, 401);
    EXPECT_EQ(anna.Get("/teacher/works/1/print").status, 401);
}

// The address students open, from the teacher's own browser, and its QR code.
TEST(ClassAttempt, TheJoinLinkIsOnTheProjector) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    const std::string code = server.MakeWork(teacher, {});
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    // Both sides are compared as parsed JSON, so spacing and key order do not matter, but the list
    // must hold exactly this one entry.
    EXPECT_EQ(teacher.Get("/api/teacher/works/1").Json()["addresses"],
              nlohmann::json::parse(R"([{"address": "http://)" + host + R"(/", "link": "http://)" +
                                    host + "/?code=" + code + "\"}]"));
    const TestReply qr = teacher.Get("/api/teacher/works/1/qr.svg");
    EXPECT_EQ(qr.status, 200);
    EXPECT_EQ(qr.Header("Content-Type"), "image/svg+xml");
    EXPECT_TRUE(qr.body.starts_with("<svg ")) << qr.body.substr(0, 100);
    EXPECT_EQ(teacher.Get("/api/teacher/works/2/qr.svg").status, 404);
}

} // namespace
