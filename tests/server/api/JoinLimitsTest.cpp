// A curious student at the join: guessing codes, filling a work with
// attempts or the teacher's list with requests, a name that only looks like
// another, and failed logins meant to keep the teacher out.
#include <gtest/gtest.h>

#include <string>

#include "ClassLimits.h"
#include "ClassServerHarness.h"

namespace {

using tiklar::testing::RunningServer;
using tiklar::testing::TestBrowser;
using tiklar::testing::TestReply;

TestBrowser From(RunningServer& server, const std::string& address) {
    TestBrowser browser = server.Browser();
    browser.from = address;
    return browser;
}

// A guesser is stopped long before a code is found, even when it tries the
// right one then; another machine joins all the while, and the guesser may
// go on once the minute is over.
TEST(JoinLimits, WrongCodesFromOneAddressSoonWait) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    const std::string code = server.MakeWork(teacher, {});
    TestBrowser guesser = From(server, "127.0.0.2");
    int firstRefusal = 0;
    for (int attempt = 1; attempt <= 300; ++attempt) {
        const std::string guess = "Z" + std::to_string(10000 + attempt);
        const TestReply reply = RunningServer::Join(guesser, guess, "Орлов");
        if (reply.status == 429 && firstRefusal == 0) {
            firstRefusal = attempt;
            EXPECT_FALSE(reply.Header("Retry-After").empty());
            EXPECT_NE(reply.Error().find("неверным кодом"), std::string::npos) << reply.body;
            EXPECT_NE(reply.Error().find("Попробуйте снова через"), std::string::npos);
        }
        EXPECT_EQ(reply.status, firstRefusal ? 429 : 404) << attempt;
    }
    EXPECT_GT(firstRefusal, 1);
    EXPECT_LE(firstRefusal, 100);
    EXPECT_EQ(RunningServer::Join(guesser, code, "Орлов").status, 429);

    TestBrowser neighbour = From(server, "127.0.0.3");
    EXPECT_EQ(RunningServer::Join(neighbour, code, "Петрова").status, 200);
    server.now += tiklar::kWrongCodes.window;
    EXPECT_EQ(RunningServer::Join(guesser, code, "Орлов").status, 200);
}

// One address cannot fill a work with attempts, nor the teacher's list with
// requests to continue one; pressing «Войти» again while waiting asks
// nothing new.
TEST(JoinLimits, AttemptsAndRequestsToContinueAreBounded) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    const std::string code = server.MakeWork(teacher, {});
    const int joins = tiklar::kJoinsPerAddress.count;
    for (int student = 0; student < joins; ++student) {
        TestBrowser browser = From(server, "127.0.0.2");
        ASSERT_EQ(RunningServer::Join(browser, code, "Ученик" + std::to_string(student)).status,
                  200);
    }
    TestBrowser extra = From(server, "127.0.0.2");
    const TestReply refused = RunningServer::Join(extra, code, "Лишний");
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(refused.Error().find("Попробуйте снова через 60 мин"), std::string::npos)
        << refused.body;
    TestBrowser other = From(server, "127.0.0.3");
    EXPECT_EQ(RunningServer::Join(other, code, "Иванова").status, 200);

    const auto requests = [&] { return teacher.Get("/api/teacher/works/1").Json()["requests"]; };
    for (int asked = 0; asked < tiklar::kContinueRequests.count; ++asked) {
        TestBrowser fresh = From(server, "127.0.1." + std::to_string(asked + 1));
        ASSERT_EQ(RunningServer::Join(fresh, code, "Иванова").status, 409);
        if (asked == 0) {
            EXPECT_EQ(RunningServer::Join(fresh, code, "Иванова").status, 409);
        }
    }
    EXPECT_EQ(requests().size(), static_cast<std::size_t>(tiklar::kContinueRequests.count));
    TestBrowser oneMore = From(server, "127.0.2.1");
    EXPECT_EQ(RunningServer::Join(oneMore, code, "Иванова").status, 429);
    EXPECT_EQ(requests().size(), static_cast<std::size_t>(tiklar::kContinueRequests.count));
}

// A name that differs only in what the eye cannot tell is the same name, and
// waits for the teacher; an invisible character is refused outright.
TEST(JoinLimits, LookAlikeNamesWaitForConsent) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    const std::string code = server.MakeWork(teacher, {});
    TestBrowser real = server.Browser();
    ASSERT_EQ(RunningServer::Join(real, code, "Семёнова", "Мария", "9А").status, 200);

    const struct {
        const char* what;
        std::string surname, name, className;
    } lookAlikes[] = {
        {"Latin а and о", "Семёнова", "Мaрия", "9A"},
        {"spaces around and inside", "  Семёнова ", "Мария", " 9\u00A0А"},
        {"another case", "СЕМЁНОВА", "мария", "9а"},
        {"е for ё", "Семенова", "Мария", "9А"},
        {"fullwidth letters", "Семёнова", "Мария", "９Ａ"},
        {"a combining accent", "Семёно\u0301ва", "Мария", "9А"},
    };
    for (const auto& alike : lookAlikes) {
        TestBrowser browser = server.Browser();
        const TestReply reply =
            RunningServer::Join(browser, code, alike.surname, alike.name, alike.className);
        EXPECT_EQ(reply.status, 409) << alike.what << ": " << reply.body;
        EXPECT_EQ(reply.Json()["waiting"], true) << alike.what;
    }
    // Invisible characters, and a mark with no letter under it.
    for (const char* invisible : {"\u200B", "\u00AD", "\u2060", "\uFEFF", "\u3164", " \u0301"}) {
        TestBrowser browser = server.Browser();
        const TestReply reply =
            RunningServer::Join(browser, code, std::string("Семёнова") + invisible, "Мария");
        EXPECT_EQ(reply.status, 400) << reply.body;
        EXPECT_NE(reply.Error().find("«Фамилия»"), std::string::npos) << reply.body;
    }
    for (const char* marks : {"\u0301", "\u0301\u0308 \u0301"}) {
        TestBrowser browser = server.Browser();
        const TestReply reply = RunningServer::Join(browser, code, "Семёнова", marks);
        EXPECT_EQ(reply.status, 400) << reply.body;
        EXPECT_NE(reply.Error().find("«Имя»"), std::string::npos) << reply.body;
    }
    const nlohmann::json table = teacher.Get("/api/teacher/works/1").Json();
    EXPECT_EQ(table["students"].size(), 1u);
    EXPECT_EQ(table["requests"].size(), std::size(lookAlikes));

    // A name that is really another joins on its own.
    TestBrowser sister = server.Browser();
    EXPECT_EQ(RunningServer::Join(sister, code, "Семёнова", "Мариям", "9А").status, 200);
}

// Every way of writing a name that the teacher's table would show as the
// same name waits for consent; a name that reads otherwise joins. Each case
// has a work of its own, so that the limits on requests to continue one work
// never come into it.
TEST(JoinLimits, EveryLookAlikeOfANameWaitsForConsent) {
    struct Name {
        std::string surname, name, className;
    };
    const struct {
        const char* what;
        Name real, other;
        bool same;
    } cases[] = {
        {"Greek capital Π", {"Петрова", "Мария", "9А"}, {"Πетрова", "Мария", "9А"}, true},
        {"Greek capitals Γ and Φ", {"Гусева", "Фаина", "9А"}, {"Γусева", "Φаина", "9А"}, true},
        {"Greek small ο, α, γ", {"Суворова", "Ольга", "9А"}, {"Сγвοрοвα", "Ольга", "9А"}, true},
        {"Latin ë, composed",
         {"Семёнова", "Алёна", "9А"},
         {"Сем\u00EBнова", "Ал\u00EBна", "9А"},
         true},
        {"Latin e and U+0308",
         {"Семёнова", "Алёна", "9А"},
         {"Семe\u0308нова", "Алёна", "9А"},
         true},
        {"Latin á, composed", {"Сафонова", "Анна", "9А"}, {"С\u00E1фонова", "Анна", "9А"}, true},
        {"Latin a and U+0301", {"Сафонова", "Анна", "9А"}, {"Сa\u0301фонова", "Анна", "9А"}, true},
        {"Latin capitals", {"Архипова", "Вера", "9А"}, {"APXИПOBA", "BEPA", "9A"}, true},
        {"Latin small letters", {"Сухова", "Ксения", "9А"}, {"Cyxoвa", "Kceния", "9А"}, true},
        {"Latin r, n, u", {"Сергеева", "Полина", "9А"}, {"Серrеева", "Пoлuна", "9А"}, true},
        {"Latin small capitals", {"Котова", "Нина", "9А"}, {"ᴋоᴛова", "ʜина", "9А"}, true},
        {"digits 0 and 6", {"Лебедева", "Ольга", "10Б"}, {"Ле6едева", "0льга", "1ОБ"}, true},
        {"digit 3", {"Зайцева", "Зоя", "9А"}, {"3айцева", "3оя", "9А"}, true},
        {"U+2212 for the hyphen",
         {"Петрова-Водкина", "Анна", "9А"},
         {"Петрова\u2212Водкина", "Анна", "9А"},
         true},
        {"en dash",
         {"Петрова-Водкина", "Анна", "9А"},
         {"Петрова\u2013Водкина", "Анна", "9А"},
         true},
        {"non-breaking hyphen",
         {"Петрова-Водкина", "Анна", "9А"},
         {"Петрова\u2011Водкина", "Анна", "9А"},
         true},
        {"superscript minus",
         {"Петрова-Водкина", "Анна", "9А"},
         {"Петрова\u207BВодкина", "Анна", "9А"},
         true},
        {"fullwidth hyphen-minus",
         {"Петрова-Водкина", "Анна", "9А"},
         {"Петрова\uFF0DВодкина", "Анна", "9А"},
         true},
        {"heavy minus",
         {"Петрова-Водкина", "Анна", "9А"},
         {"Петрова\u2796Водкина", "Анна", "9А"},
         true},
        {"й is not и", {"Йорданова", "Майя", "9А"}, {"Иорданова", "Майя", "9А"}, false},
        {"й typed as и and a breve",
         {"Йорданова", "Майя", "9А"},
         {"И\u0306орданова", "Майя", "9А"},
         true},
        {"another name", {"Семёнова", "Мария", "9А"}, {"Семёнова", "Мариям", "9А"}, false},
        {"another class", {"Семёнова", "Мария", "9А"}, {"Семёнова", "Мария", "9Б"}, false},
    };
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    int address = 0;
    for (const auto& [what, real, other, same] : cases) {
        SCOPED_TRACE(what);
        const std::string code = server.MakeWork(teacher, {});
        TestBrowser first = From(server, "127.0.1." + std::to_string(++address));
        ASSERT_EQ(RunningServer::Join(first, code, real.surname, real.name, real.className).status,
                  200);
        TestBrowser second = From(server, "127.0.2." + std::to_string(address));
        const TestReply reply =
            RunningServer::Join(second, code, other.surname, other.name, other.className);
        EXPECT_EQ(reply.status, same ? 409 : 200) << reply.body;
        EXPECT_EQ(reply.Json().contains("waiting"), same) << reply.body;
    }
}

// Failed logins from the students' machines behind the teacher's address
// stop them, not the browser the teacher logged in from before.
TEST(JoinLimits, FailedLoginsOfOthersDoNotKeepTheTeacherOut) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    ASSERT_EQ(teacher.Post("/api/teacher/logout").status, 200);
    TestBrowser student = server.Browser();
    for (int attempt = 0; attempt < tiklar::kLoginFailures.count; ++attempt)
        EXPECT_EQ(student.Post("/api/teacher/login", {{"password", "guess"}}).status, 401);
    EXPECT_EQ(student.Post("/api/teacher/login", {{"password", "guess"}}).status, 429);
    EXPECT_EQ(server.Browser()
                  .Post("/api/teacher/login", {{"password", RunningServer::kPassword}})
                  .status,
              429);
    EXPECT_EQ(teacher.Post("/api/teacher/login", {{"password", RunningServer::kPassword}}).status,
              200);

    // The teacher's own browser has a limit of its own all the same.
    ASSERT_EQ(teacher.Post("/api/teacher/logout").status, 200);
    for (int attempt = 0; attempt < tiklar::kLoginFailures.count; ++attempt)
        EXPECT_EQ(teacher.Post("/api/teacher/login", {{"password", "typo"}}).status, 401);
    EXPECT_EQ(teacher.Post("/api/teacher/login", {{"password", RunningServer::kPassword}}).status,
              429);
}

} // namespace
