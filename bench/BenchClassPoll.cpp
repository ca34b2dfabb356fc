// The teacher's table of a work of 1,000 students with 10 answers each, as
// the page polls it every second: read and built in full, and answered while
// nothing has changed (the page holds the table's version). Through the
// API's own dispatch, with the database, without the network.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "AttemptDraw.h"
#include "ClassApi.h"
#include "Secrets.h"
#include "SqliteStorage.h"

namespace {

using namespace tiklar;

constexpr int kStudents = 1000;
constexpr int kTasks = 10;
constexpr int64_t kNow = 1'800'000'000;

// A database of one work and its class in a folder of its own, the
// teacher's session in it.
struct Room {
    Room() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tiklar-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        storage = std::make_unique<SqliteStorage>(folder + "/class.sqlite3");
        // A clock that stands still: the table's tag also follows the clock.
        api = std::make_unique<ClassApi>(*storage, [] { return kNow; });
        StartSecrets();
        session = NewToken();
        storage->AddSession(TokenHash(session), kNow, kSessionIdleLimit);
        WorkDraft draft;
        draft.title = "Массивы";
        draft.taskCount = kTasks;
        draft.lang = 0;
        workId = *storage->AddWork(draft, "K7M2QX", kNow);
        for (int student = 0; student < kStudents; ++student) {
            const AttemptStart start{workId,
                                     {"Ученик" + std::to_string(student), "Имя", "9А"},
                                     0,
                                     static_cast<uint64_t>(student),
                                     kNow};
            const std::vector<DrawnTask> tasks = DrawAttemptTasks(start.seed, 0, kTasks);
            const int64_t attempt = *storage->AddAttempt(start, NewToken(), tasks);
            // Two of three right, the others a number of their own.
            for (int task = 1; task <= kTasks; ++task) {
                const std::string& expected = tasks[static_cast<std::size_t>(task - 1)].expected;
                const bool right = task % 3 != 0;
                storage->SaveAnswer(attempt, {task, right ? expected : " 12345", right}, kNow);
            }
        }
    }
    ~Room() {
        api.reset();
        storage.reset();
        std::filesystem::remove_all(folder);
    }

    // The table's answer to a poll that holds the given version.
    HttpResponse Poll(const std::string& tag) {
        HttpRequest request{http::verb::get, "/api/teacher/works/" + std::to_string(workId), 11};
        request.set(http::field::cookie, std::string(kSessionCookie) + '=' + session);
        if (!tag.empty())
            request.set(http::field::if_none_match, tag);
        const std::string peer = "192.168.1.10";
        std::promise<HttpResponse> response;
        api->Handle(request, peer,
                    [&](HttpResponse reply) { response.set_value(std::move(reply)); });
        return response.get_future().get();
    }

    std::string folder;
    std::unique_ptr<SqliteStorage> storage;
    std::unique_ptr<ClassApi> api;
    std::string session;
    int64_t workId = 0;
};

Room& TheRoom() {
    static Room room;
    return room;
}

void BM_TableInFull(benchmark::State& state) {
    Room& room = TheRoom();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const HttpResponse response = room.Poll("");
        bytes = response.body().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["KB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_TableInFull)->Unit(benchmark::kMillisecond);

void BM_TablePollUnchanged(benchmark::State& state) {
    Room& room = TheRoom();
    const std::string tag(room.Poll("")[http::field::etag]);
    for (auto _ : state) {
        const HttpResponse response = room.Poll(tag);
        if (response.result() != http::status::not_modified)
            state.SkipWithError("the unchanged table was sent again");
    }
}
BENCHMARK(BM_TablePollUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
