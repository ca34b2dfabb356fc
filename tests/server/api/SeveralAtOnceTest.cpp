#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ClassApi.h"
#include "ClassLimits.h"
#include "ClassServerHarness.h"

namespace {

using tiklar::testing::RunningServer;
using tiklar::testing::TestBrowser;
using tiklar::testing::TestReply;

// Runs body(i) for i in [0, count) on threads of their own, all at once.
template <typename Body> void AllAtOnce(int count, Body body) {
    std::atomic<int> ready = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            ++ready;
            while (ready.load() < count)
                std::this_thread::yield();
            body(i);
        });
    for (std::thread& thread : threads)
        thread.join();
}

// Answers given at the same moment share their commits, and each one that was
// told «принято» is stored with its verdict.
TEST(ClassAtOnce, AnswersGivenTogetherShareTheirCommits) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    const std::string code = server.MakeWork(teacher, {{"taskCount", 1}});
    constexpr int kStudents = 48;
    std::vector<TestBrowser> students;
    for (int at = 0; at < kStudents; ++at) {
        students.push_back(server.Browser());
        ASSERT_EQ(RunningServer::Join(students.back(), code, "Ученик" + std::to_string(at)).status,
                  200);
    }
    // The writer is held until every answer is queued, so that how fast they
    // arrive does not decide how many groups they make.
    tiklar::GroupCommit& writer = server.Storage().GroupWriter();
    const int64_t commitsBefore = writer.Commits();
    writer.Hold();
    std::size_t queued = 0;
    std::thread releaser([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((queued = writer.Waiting()) < std::size_t{kStudents} &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        writer.Release();
    });
    std::vector<TestReply> replies(kStudents);
    AllAtOnce(kStudents, [&](int at) {
        replies[static_cast<std::size_t>(at)] = students[static_cast<std::size_t>(at)].Post(
            "/api/answer", {{"task", 1}, {"answer", "7"}});
    });
    releaser.join();
    ASSERT_EQ(queued, std::size_t{kStudents}) << "not every answer reached the writer in 30 s";
    // All of them fit in one group, so one commit holds them all.
    static_assert(kStudents <= tiklar::GroupCommit::kMostAtOnce);
    EXPECT_EQ(writer.Commits() - commitsBefore, 1);
    const nlohmann::json table =
        teacher.Get("/api/teacher/works/" + std::to_string(server.workId)).Json()["students"];
    ASSERT_EQ(table.size(), std::size_t{kStudents});
    for (int at = 0; at < kStudents; ++at) {
        const TestReply& reply = replies[static_cast<std::size_t>(at)];
        ASSERT_EQ(reply.status, 200) << reply.body;
        const nlohmann::json& row = table[static_cast<std::size_t>(at)];
        EXPECT_EQ(row["answers"][0]["answer"], " 7");
        EXPECT_EQ(row["answers"][0]["right"], reply.Json()["verdict"] == "right");
    }
}

// Requests that write wait for the writer on threads of their own: with more
// joins held at the writer than the server has io threads, the teacher's
// table is still read; once the writer goes on, the joins share commits.
TEST(ClassAtOnce, WritesWaitingForTheDiskKeepNoOneElseWaiting) {
    if (tiklar::testing::TestingOnPostgres())
        GTEST_SKIP() << "on PostgreSQL a join is a transaction of its own, not one of a group";
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    const std::string code = server.MakeWork(teacher, {{"taskCount", 1}});
    constexpr int kJoins = RunningServer::kThreads + 2;
    static_assert(kJoins < tiklar::ClassApi::kDefaultWorkers);
    std::vector<TestBrowser> students;
    for (int at = 0; at < kJoins; ++at)
        students.push_back(server.Browser());
    tiklar::GroupCommit& writer = server.Storage().GroupWriter();
    const int64_t commitsBefore = writer.Commits();
    writer.Hold();
    std::vector<TestReply> joined(kJoins);
    std::thread joining([&] {
        AllAtOnce(kJoins, [&](int at) {
            const auto i = static_cast<std::size_t>(at);
            joined[i] = RunningServer::Join(students[i], code, "Ждущий" + std::to_string(at));
        });
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (writer.Waiting() < std::size_t{kJoins} && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::size_t waiting = writer.Waiting();
    auto table = std::async(std::launch::async, [&] {
        return teacher.Get("/api/teacher/works/" + std::to_string(server.workId));
    });
    const bool served = table.wait_until(deadline) == std::future_status::ready;
    writer.Release();
    joining.join();
    ASSERT_EQ(waiting, std::size_t{kJoins}) << "not every join reached the writer in 30 s";
    EXPECT_TRUE(served) << "the table waited for the writer";
    EXPECT_EQ(table.get().status, 200);
    for (const TestReply& reply : joined)
        EXPECT_EQ(reply.status, 200) << reply.body;
    // Each join writes twice (its count for the join limit, then the
    // attempt); the first writes of all of them were one group.
    EXPECT_LE(writer.Commits() - commitsBefore, 1 + kJoins);
}

// Two servers on one database: a student on both at once, one task answered
// twice at once, and failed logins on both all count as on one server.
TEST(ClassAtOnce, TwoServersOnOneDatabaseActAsOne) {
    RunningServer first;
    RunningServer second(RunningServer::TestLimits(), &first);
    TestBrowser teacher = first.Teacher();
    const std::string code = first.MakeWork(teacher, {{"taskCount", 2}});

    for (int round = 0; round < 5; ++round) {
        const std::string surname = "Дважды" + std::to_string(round);
        TestBrowser browsers[] = {first.Browser(), second.Browser()};
        TestReply joined[2];
        AllAtOnce(2,
                  [&](int at) { joined[at] = RunningServer::Join(browsers[at], code, surname); });
        EXPECT_EQ((joined[0].status == 200) + (joined[1].status == 200), 1)
            << joined[0].body << joined[1].body;
        EXPECT_EQ((joined[0].status == 409) + (joined[1].status == 409), 1);
    }

    TestBrowser student = first.Browser();
    ASSERT_EQ(RunningServer::Join(student, code, "Один").status, 200);
    TestBrowser sameOnSecond = second.Browser();
    sameOnSecond.cookies_ = student.cookies_;
    sameOnSecond.csrf = student.csrf;
    TestReply answered[2];
    AllAtOnce(2, [&](int at) {
        answered[at] = (at == 0 ? student : sameOnSecond)
                           .Post("/api/answer", {{"task", 1}, {"answer", std::to_string(at)}});
    });
    EXPECT_EQ((answered[0].status == 200) + (answered[1].status == 200), 1);
    EXPECT_EQ((answered[0].status == 409) + (answered[1].status == 409), 1);

    TestBrowser guesser[] = {first.Browser(), second.Browser()};
    for (int at = 0; at < tiklar::kLoginFailures.count; ++at)
        EXPECT_EQ(guesser[at % 2].Post("/api/teacher/login", {{"password", "не тот"}}).status, 401);
    EXPECT_EQ(guesser[0].Post("/api/teacher/login", {{"password", "не тот"}}).status, 429);
    EXPECT_EQ(guesser[1].Post("/api/teacher/login", {{"password", "не тот"}}).status, 429);
}

// A new student joining several works at the same moment through two
// servers is one student of one class in the roster, whatever the spelling.
TEST(ClassAtOnce, ANewStudentJoiningEverywhereAtOnceIsOneStudent) {
    RunningServer first;
    RunningServer second(RunningServer::TestLimits(), &first);
    TestBrowser teacher = first.Teacher();
    constexpr int kWorks = 6;
    std::vector<std::string> codes;
    for (int work = 0; work < kWorks; ++work)
        codes.push_back(first.MakeWork(teacher, {{"taskCount", 1}}));
    const char* const spellings[] = {"Новикова", "НОВИКОВА", "Hовикова"}; // the last with a Latin H
    std::vector<TestBrowser> browsers;
    for (int at = 0; at < kWorks; ++at)
        browsers.push_back(at % 2 ? second.Browser() : first.Browser());
    std::vector<int> statuses(kWorks);
    AllAtOnce(kWorks, [&](int at) {
        statuses[static_cast<std::size_t>(at)] =
            RunningServer::Join(browsers[static_cast<std::size_t>(at)],
                                codes[static_cast<std::size_t>(at)], spellings[at % 3], "Нина",
                                at % 2 ? "9а" : "9А")
                .status;
    });
    for (int at = 0; at < kWorks; ++at)
        EXPECT_EQ(statuses[static_cast<std::size_t>(at)], 200) << at;
    const nlohmann::json classes = teacher.Get("/api/teacher/classes").Json();
    ASSERT_EQ(classes["classes"].size(), 1u) << classes.dump();
    EXPECT_EQ(classes["classes"][0]["students"], 1) << classes.dump();
    EXPECT_EQ(classes["classes"][0]["works"], kWorks) << classes.dump();
}

// An answer read the work as open, then waited for its writer while another
// server closed the work: it is refused, and the closed work's table has no
// answer that came after the close.
TEST(ClassAtOnce, AnAnswerCaughtByACloseOnAnotherServerIsRefused) {
    RunningServer first;
    RunningServer second(RunningServer::TestLimits(), &first);
    TestBrowser teacher = second.Teacher();
    const std::string code = second.MakeWork(teacher, {{"taskCount", 1}});
    TestBrowser student = first.Browser();
    ASSERT_EQ(RunningServer::Join(student, code, "Опоздавший").status, 200);
    tiklar::GroupCommit& writer = first.Storage().GroupWriter();
    writer.Hold();
    auto answered = std::async(std::launch::async, [&] {
        return student.Post("/api/answer", {{"task", 1}, {"answer", "5"}});
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (writer.Waiting() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::size_t waiting = writer.Waiting();
    const TestReply closed =
        teacher.Post("/api/teacher/works/" + std::to_string(second.workId) + "/close");
    writer.Release();
    const TestReply answer = answered.get();
    ASSERT_EQ(waiting, std::size_t{1}) << "the answer did not reach the writer in 30 s";
    ASSERT_EQ(closed.status, 200) << closed.body;
    EXPECT_EQ(answer.status, 409) << answer.body;
    EXPECT_EQ(answer.Json()["error"], "Работа закрыта: ответы больше не принимаются.");
    const nlohmann::json table =
        teacher.Get("/api/teacher/works/" + std::to_string(second.workId)).Json()["students"];
    ASSERT_EQ(table.size(), std::size_t{1});
    EXPECT_EQ(table[0]["answered"], 0) << table.dump();
}

// Requests at the same moment cannot pass a limit together: each is counted
// in its turn, also across two servers on one database.
TEST(ClassAtOnce, LimitsHoldForRequestsAtTheSameMoment) {
    RunningServer first;
    RunningServer second(RunningServer::TestLimits(), &first);
    TestBrowser teacher = first.Teacher();
    const std::string code = first.MakeWork(teacher, {{"taskCount", 1}});
    struct Burst {
        const char* what;
        int limit;
        std::function<TestReply(TestBrowser&, int)> send;
        int allowed; // the status of a request the limit lets through
    };
    const Burst bursts[] = {
        {"joins to one work from one address", tiklar::kJoinsPerAddress.count,
         [&](TestBrowser& browser, int at) {
             return RunningServer::Join(browser, code, "Участник" + std::to_string(at));
         },
         200},
        {"wrong codes from one address", tiklar::kWrongCodes.count,
         [](TestBrowser& browser, int at) {
             return RunningServer::Join(browser, "Z" + std::to_string(20000 + at), "Угадывающий");
         },
         404},
        {"wrong passwords", tiklar::kLoginFailures.count,
         [](TestBrowser& browser, int) {
             return browser.Post("/api/teacher/login", {{"password", "не тот"}});
         },
         401},
    };
    for (const Burst& burst : bursts) {
        SCOPED_TRACE(burst.what);
        const int sent = burst.limit + 20;
        std::vector<TestReply> replies(static_cast<std::size_t>(sent));
        AllAtOnce(sent, [&](int at) {
            TestBrowser browser = (at % 2 == 0 ? first : second).Browser();
            replies[static_cast<std::size_t>(at)] = burst.send(browser, at);
        });
        int allowed = 0;
        for (const TestReply& reply : replies) {
            if (reply.status == burst.allowed)
                ++allowed;
            else
                EXPECT_EQ(reply.status, 429) << reply.body;
        }
        EXPECT_EQ(allowed, burst.limit);
    }
}

// A burst from one address at the same moment is held to the limits as the
// same requests one after another would be: guessed codes, joins and failed
// logins that all arrive before any of them is stored.
TEST(ClassAtOnce, ABurstFromOneAddressKeepsToTheLimits) {
    RunningServer server;
    TestBrowser teacher = server.Teacher();
    const std::string code = server.MakeWork(teacher, {{"taskCount", 1}});
    const auto burst = [&](int count, const std::function<TestReply(TestBrowser&, int)>& send) {
        std::vector<TestBrowser> browsers(static_cast<std::size_t>(count), server.Browser());
        for (TestBrowser& browser : browsers)
            browser.from = "127.0.0.2";
        std::map<int, int> statuses;
        std::mutex counting;
        AllAtOnce(count, [&](int at) {
            const int status = send(browsers[static_cast<std::size_t>(at)], at).status;
            const std::lock_guard lock(counting);
            ++statuses[status];
        });
        return statuses;
    };

    std::map<int, int> guessed = burst(3 * tiklar::kWrongCodes.count, [](TestBrowser& b, int at) {
        return RunningServer::Join(b, "Z" + std::to_string(10000 + at), "Угадайкин");
    });
    EXPECT_LE(guessed[404], tiklar::kWrongCodes.count);
    EXPECT_EQ(guessed[404] + guessed[429], 3 * tiklar::kWrongCodes.count);

    const int joins = tiklar::kJoinsPerAddress.count;
    std::map<int, int> joined = burst(joins + 20, [&](TestBrowser& b, int at) {
        return RunningServer::Join(b, code, "Ученик" + std::to_string(at));
    });
    EXPECT_LE(joined[200], joins);
    EXPECT_EQ(joined[200] + joined[429], joins + 20);

    std::map<int, int> logins = burst(2 * tiklar::kLoginFailures.count, [](TestBrowser& b, int) {
        return b.Post("/api/teacher/login", {{"password", "наугад"}});
    });
    EXPECT_LE(logins[401], tiklar::kLoginFailures.count);
    EXPECT_EQ(logins[401] + logins[429], 2 * tiklar::kLoginFailures.count);
}

} // namespace
