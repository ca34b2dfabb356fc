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
    for (const char* invisible : {"\u200B", "\u00AD", "\u2060", "\uFEFF", "\u3164"}) {
        TestBrowser browser = server.Browser();
        const TestReply reply =
            RunningServer::Join(browser, code, std::string("Семёнова") + invisible, "Мария");
        EXPECT_EQ(reply.status, 400) << reply.body;
        EXPECT_NE(reply.Error().find("«Фамилия»"), std::string::npos) << reply.body;
    }
    const nlohmann::json table = teacher.Get("/api/teacher/works/1").Json();
    EXPECT_EQ(table["students"].size(), 1u);
    EXPECT_EQ(table["requests"].size(), std::size(lookAlikes));

    // A name that is really another joins on its own.
    TestBrowser sister = server.Browser();
    EXPECT_EQ(RunningServer::Join(sister, code, "Семёнова", "Мариям", "9А").status, 200);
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
