/*
 * Runs a class server inside the test and talks to it over HTTP as a student's or a teacher's
 * browser would, checking what it refuses and with which words. The largest test walks a table of
 * requests through one shared room, so the rows see what earlier rows left behind and their order
 * matters. The other tests start a server of their own and cover the limits written into the
 * pages, the not-found page, a name holding markup, the wait after failed logins and the end of an
 * idle session. Time in the last two moves only by adding seconds to the server's clock, so
 * nothing sleeps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

#include "ClassLimits.h"
#include "ClassServerHarness.h"
#include "TrainerTexts.h"

namespace {

using tiklar::testing::RunningServer;
using tiklar::testing::TestBrowser;
using tiklar::testing::TestReply;
namespace http = boost::beast::http;

// The trainer's own box texts, lines joined as the pages join them.
std::string PageText(std::string text) {
    // The box texts part their lines with '\r' while the error message carries '\n'; without the
    // swap the search in the reply would miss a text of several lines.
    for (char& ch : text)
        if (ch == '\r')
            ch = '\n';
    return text;
}

// A teacher, a training work and two students who joined it.
struct Room {
    // Members are built in the order they are declared, and each one below needs those above: the
    // teacher needs the server, the code needs the teacher. Reordering them would use an object
    // before it exists.
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    std::string code = server.MakeWork(teacher, {});
    // Separate browsers keep separate cookies and CSRF tokens, which lets a row mix one student's
    // token with the other's cookie.
    TestBrowser anna = server.Browser();
    TestBrowser boris = server.Browser();
    // EXPECT and not ASSERT: a fatal assertion returns from the function, which a constructor does
    // not allow.
    Room() {
        EXPECT_EQ(RunningServer::Join(anna, code, "Петрова", "Анна").status, 200);
        EXPECT_EQ(RunningServer::Join(boris, code, "Смирнов", "Борис").status, 200);
    }
};

// The request gets the room by reference, so it may first bring it into the state the row needs;
// only the reply it returns is compared with the status and message.
struct Refusal {
    const char* what;
    std::function<TestReply(Room&)> request;
    int status;
    std::string message; // a part of the error text; empty: any
};

// A join that would be accepted with a good code and surname, so a row that spoils one of them is
// refused for that alone.
nlohmann::json Joining(const std::string& code, const std::string& surname) {
    return {{"code", code}, {"surname", surname}, {"name", "Иван"}, {"class", "9Б"}};
}

// Every refusal is a 4xx with a Russian sentence, and the server goes on
// serving the same room; the rows that close the work come last.
TEST(ClassApi, RefusesBadRequestsWithTheirCodesAndMessages) {
    // No row gets an answer to task 1 accepted, so the rows that send a bad answer to it are not
    // mistaken for a second answer. A new row should keep that so, and stand before the two that
    // close the work.
    const Refusal refusals[] = {
        {"attempt without a cookie", [](Room& r) { return r.server.Browser().Get("/api/attempt"); },
         401, "Работа не начата"},
        {"teacher route without a session",
         [](Room& r) { return r.server.Browser().Get("/api/teacher/works"); }, 401, "учитель"},
        {"teacher route with a student's cookie",
         [](Room& r) { return r.anna.Post("/api/teacher/works/1/close"); }, 401, ""},
        {"answer without the CSRF token",
         [](Room& r) {
             // Sent raw with the content type as its only extra header. The 403, unlike the 401 of
             // a request without a cookie, shows that the attempt was recognised and only the
             // token was lacking.
             return r.anna.Send(http::verb::post, "/api/answer", R"({"task":1,"answer":"5"})",
                                {{"Content-Type", "application/json"}});
         },
         403, "обновите"},
        {"answer with another student's CSRF token",
         [](Room& r) {
             // A copy, so the swapped token does not stay with Anna: later rows and the check
             // after each row still use her.
             TestBrowser thief = r.anna;
             thief.csrf = r.boris.csrf;
             return thief.Post("/api/answer", {{"task", 1}, {"answer", "5"}});
         },
         403, "обновите"},
        {"answer with a made-up attempt cookie",
         [](Room& r) {
             TestBrowser forger = r.server.Browser();
             forger.cookies_["tiklar_attempt"] = std::string(32, 'a');
             return forger.Post("/api/answer", {{"task", 1}, {"answer", "5"}});
         },
         401, ""},
        {"close with a wrong CSRF token",
         [](Room& r) {
             // The refusal must also leave work 1 open, or the answers and joins further down
             // would meet a closed work.
             TestBrowser teacher = r.teacher;
             teacher.csrf = r.anna.csrf;
             return teacher.Post("/api/teacher/works/1/close");
         },
         403, ""},
        {"wrong password",
         [](Room& r) {
             // This is a failed login that counts towards the limit of five a minute from one
             // address; several more such rows would run into 429 instead of 401.
             return r.server.Browser().Post("/api/teacher/login", {{"password", "угадал?"}});
         },
         401, "Неверный пароль."},
        {"join from a foreign page",
         [](Room& r) {
             // The body is a good join, so the foreign Origin is the one reason left to refuse it.
             return r.server.Browser().Send(
                 http::verb::post, "/api/join", Joining(r.code, "Орлов").dump(),
                 {{"Content-Type", "application/json"}, {"Origin", "http://evil.example"}});
         },
         403, "не со страницы"},
        {"a body over 16 KB",
         [](Room& r) {
             // 16 KB is 16384 bytes, so 17000 letters exceed it whatever the JSON around them
             // adds. The surname is also over its own limit; 413 rather than 400 shows that the
             // size is judged first.
             return r.server.Browser().Post("/api/join", Joining(r.code, std::string(17000, 'x')));
         },
         413, "16 КБ"},
        {"a body that is not UTF-8",
         [](Room& r) {
             // Put together by hand because the JSON library's dump() throws on a string that is
             // not UTF-8. The bytes FF and FE occur in no UTF-8 text.
             return r.server.Browser().Send(http::verb::post, "/api/join",
                                            R"({"code":")" + r.code + R"(","surname":")" +
                                                std::string("\xff\xfe") +
                                                R"(","name":"a","class":"b"})",
                                            {{"Content-Type", "application/json"}});
         },
         400, "UTF-8"},
        {"a body that is not JSON",
         [](Room& r) {
             // The same body as in the next row, here declared as JSON: the declared type passes
             // and the parsing fails, hence 400 and not 415.
             return r.server.Browser().Send(http::verb::post, "/api/join", "code=K7M2QX",
                                            {{"Content-Type", "application/json"}});
         },
         400, "JSON"},
        {"a form instead of JSON",
         [](Room& r) {
             return r.server.Browser().Send(
                 http::verb::post, "/api/join", "code=K7M2QX",
                 {{"Content-Type", "application/x-www-form-urlencoded"}});
         },
         415, "JSON"},
        {"an unknown API route", [](Room& r) { return r.server.Browser().Get("/api/secrets"); },
         404, "Нет такого адреса"},
        {"a known route with another method",
         [](Room& r) { return r.server.Browser().Send(http::verb::delete_, "/api/attempt"); }, 405,
         ""},
        {"an unknown work code",
         [](Room& r) { return r.server.Browser().Post("/api/join", Joining("ZZZZZZ", "Орлов")); },
         404, "не найдена"},
        {"no surname",
         [](Room& r) { return r.server.Browser().Post("/api/join", Joining(r.code, "  ")); }, 400,
         "«Фамилия»"},
        {"a surname of 61 characters",
         [](Room& r) {
             std::string surname;
             // 61 is the first length refused. The letter takes two bytes, so the surname is 122
             // bytes long, yet the limit in the message counts characters.
             for (int i = 0; i < 61; ++i)
                 surname += "ж";
             return r.server.Browser().Post("/api/join", Joining(r.code, surname));
         },
         400, "не длиннее 60"},
        {"a control character in a name",
         [](Room& r) { return r.server.Browser().Post("/api/join", Joining(r.code, "Ор\x07лов")); },
         400, "недопустимые"},
        {"task number 0",
         [](Room& r) {
             return r.anna.Post("/api/answer", {{"task", 0}, {"answer", "5"}});
         },
         400, "номером"},
        {"task number past the last",
         [](Room& r) {
             // Holds while a work made with default settings has fewer than four tasks.
             return r.anna.Post("/api/answer", {{"task", 4}, {"answer", "5"}});
         },
         400, "номером"},
        {"an empty answer",
         [](Room& r) {
             return r.anna.Post("/api/answer", {{"task", 1}, {"answer", ""}});
         },
         400, PageText(tiklar::kEmptyAnswerText)},
        {"an answer sent as a JSON number, not as the text typed",
         [](Room& r) {
             return r.anna.Post("/api/answer", {{"task", 1}, {"answer", 13}});
         },
         400, "Ответ передаётся текстом"},
        {"an answer that is not a number",
         [](Room& r) {
             return r.anna.Post("/api/answer", {{"task", 1}, {"answer", "1e3"}});
         },
         400, PageText(tiklar::kNotANumberText)},
        {"an answer of 101 characters",
         [](Room& r) {
             return r.anna.Post("/api/answer", {{"task", 1}, {"answer", std::string(101, '7')}});
         },
         400, "не длиннее 100"},
        {"a second answer to one task",
         [](Room& r) {
             // The first answer has to be accepted for the second to be a repeat. It goes to task
             // 2, which leaves task 1 unanswered for the other rows.
             EXPECT_EQ(r.anna.Post("/api/answer", {{"task", 2}, {"answer", "5"}}).status, 200);
             return r.anna.Post("/api/answer", {{"task", 2}, {"answer", "6"}});
         },
         409, "Ответ на это задание уже принят."},
        {"a work that does not exist",
         [](Room& r) { return r.teacher.Get("/api/teacher/works/99"); }, 404, "Такой работы нет."},
        {"a work count of 31 tasks",
         [](Room& r) {
             return r.teacher.Post(
                 "/api/teacher/works",
                 {{"title", "Т"}, {"taskCount", 31}, {"lang", 0}, {"mode", "test"}});
         },
         400, "от 1 до 30"},
        {"an answer to a closed work",
         [](Room& r) {
             // Nothing reopens the work, so from here on the room stays closed. Anna's attempt
             // must still be readable, since the loop fetches it after this row too.
             EXPECT_EQ(r.teacher.Post("/api/teacher/works/1/close").status, 200);
             return r.anna.Post("/api/answer", {{"task", 1}, {"answer", "5"}});
         },
         409, "закрыта"},
        {"joining a closed work",
         [](Room& r) {
             // Closing a work already closed is answered with 200 as well, so this row does not
             // depend on the one before it.
             EXPECT_EQ(r.teacher.Post("/api/teacher/works/1/close").status, 200);
             return r.server.Browser().Post("/api/join", Joining(r.code, "Орлов"));
         },
         409, "закрыта"},
    };
    Room room;
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        const TestReply reply = refusal.request(room);
        EXPECT_EQ(reply.status, refusal.status) << reply.body;
        // An empty message is found at position 0 and passes with any text; the next check still
        // demands that there is some.
        EXPECT_NE(reply.Error().find(refusal.message), std::string::npos) << reply.body;
        EXPECT_FALSE(reply.Error().empty()) << reply.body;
        EXPECT_EQ(reply.Header("Content-Type"), "application/json; charset=utf-8");
        // Still serving.
        EXPECT_EQ(room.anna.Get("/api/attempt").status, 200);
    }
}

// The pages ask for no more than the server takes: each field's own limit
// is the server's, filled in when the page is served.
TEST(ClassApi, PagesHoldTheirFieldsToTheServersLimits) {
    RunningServer server;
    TestBrowser browser = server.Browser();
    // Both pages are fetched without logging in. The table below holds references to these
    // strings, so they must outlive it.
    const std::string student = browser.Get("/").body;
    const std::string teacher = browser.Get("/teacher").body;
    const struct {
        const std::string& page;
        const char* element; // the id the limit belongs to
        const char* attribute;
        std::size_t limit;
    } fields[] = {
        {student, "joinCode", "maxlength", tiklar::kJoinCodeLength},
        {student, "joinSurname", "maxlength", tiklar::kMaxNameCharacters},
        {student, "joinName", "maxlength", tiklar::kMaxNameCharacters},
        {student, "joinClass", "maxlength", tiklar::kMaxNameCharacters},
        {student, "tasks", "data-max-answer", tiklar::kMaxAnswerCharacters},
        {teacher, "newTitle", "maxlength", tiklar::kMaxTitleCharacters},
        {teacher, "newCount", "max", tiklar::kMaxTaskCount},
        {teacher, "newTime", "max", tiklar::kMaxTimeLimitMinutes},
    };
    for (const auto& field : fields) {
        std::smatch found;
        // Stays within one tag, as [^>]* cannot cross its end, and captures the value:
        // id="newCount" max="30" gives 30. The id must come before the attribute in the page,
        // otherwise nothing is found.
        const std::regex tag(std::string("<[^>]* id=\"") + field.element + "\"[^>]* " +
                             field.attribute + "=\"([^\"]*)\"");
        ASSERT_TRUE(std::regex_search(field.page, found, tag)) << field.element;
        EXPECT_EQ(found[1], std::to_string(field.limit)) << field.element;
    }
    EXPECT_NE(teacher.find("от 1 до " + std::to_string(tiklar::kMaxTimeLimitMinutes) + " минут"),
              std::string::npos);
    // A "{{" left over would be a placeholder that was served without its number.
    EXPECT_EQ(student.find("{{"), std::string::npos);
    EXPECT_EQ(teacher.find("{{"), std::string::npos);
}

TEST(ClassApi, UnknownPageIsARussianNotFoundPage) {
    RunningServer server;
    const TestReply reply = server.Browser().Get("/admin.php");
    EXPECT_EQ(reply.status, 404);
    EXPECT_NE(reply.body.find("Страница не найдена"), std::string::npos);
    EXPECT_EQ(reply.Header("Content-Security-Policy"),
              "default-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'self'");
}

TEST(ClassApi, NameWithMarkupIsKeptAndGivenBackAsPlainText) {
    Room room;
    TestBrowser student = room.server.Browser();
    // 27 characters, well under the limit of 60, so the markup itself is what is tried. It must
    // come back unchanged, not escaped or cut.
    const std::string surname = "<script>alert('x')</script>";
    ASSERT_EQ(RunningServer::Join(student, room.code, surname).status, 200);
    const TestReply attempt = student.Get("/api/attempt");
    EXPECT_EQ(attempt.Json()["student"]["surname"], surname);
    const TestReply table = room.teacher.Get("/api/teacher/works/1");
    EXPECT_EQ(table.Header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(table.Header("X-Content-Type-Options"), "nosniff");
    // Index 2 is the third to join, after Anna and Boris; sorted by surname, '<' would come before
    // the Cyrillic letters.
    EXPECT_EQ(table.Json()["students"][2]["surname"], surname);
}

// Five failures a minute from one address; then even the right password waits.
TEST(ClassApi, LoginWaitsAfterFiveFailuresFromOneAddress) {
    RunningServer server;
    TestBrowser guesser = server.Browser();
    for (int attempt = 1; attempt <= 5; ++attempt)
        EXPECT_EQ(guesser.Post("/api/teacher/login", {{"password", "guess"}}).status, 401);
    // All five failures happened at one moment, so 20 seconds later 60 - 20 = 40 seconds of the
    // minute remain, the number expected in the header and in the sentence.
    server.now += 20;
    const TestReply refused =
        guesser.Post("/api/teacher/login", {{"password", RunningServer::kPassword}});
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.Header("Retry-After"), "40");
    EXPECT_NE(refused.Error().find("через 40 с"), std::string::npos) << refused.body;

    // Now 20 + 41 = 61 seconds have passed since the failures. Had the refused try started the
    // minute anew, 41 seconds would not be enough.
    server.now += 41;
    const TestReply admitted =
        guesser.Post("/api/teacher/login", {{"password", RunningServer::kPassword}});
    EXPECT_EQ(admitted.status, 200) << admitted.body;
    EXPECT_EQ(guesser.Get("/api/teacher/session").status, 200);
    EXPECT_EQ(guesser.Post("/api/teacher/logout").status, 200);
    EXPECT_EQ(guesser.Get("/api/teacher/session").status, 401);
}

TEST(ClassApi, SessionEndsAfterTwelveIdleHours) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    server.now += 11 * 3600;
    EXPECT_EQ(teacher.Get("/api/teacher/works").status, 200);
    // Counted from the request just made: 43201 seconds without another one, a single second over
    // twelve hours. The eleven hours before it were still within the limit.
    server.now += 12 * 3600 + 1;
    EXPECT_EQ(teacher.Get("/api/teacher/works").status, 401);
}

} // namespace
