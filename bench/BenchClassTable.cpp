// The teacher's table of a work as the server builds it on every poll: a
// row per student with the marks, progress and last activity, the share per
// task and the summary by task family, written out as the JSON body. The
// goal: 1,000 students of 10 tasks in at most 20 ms.
#include <benchmark/benchmark.h>

#include <random>

#include "ClassTable.h"
#include "Misreadings.h"

namespace {

std::vector<tiklar::AttemptAnswers> Class(int students, int tasks) {
    std::mt19937 random(2026);
    const auto below = [&random](int bound) {
        return std::uniform_int_distribution<int>(0, bound - 1)(random);
    };
    std::vector<tiklar::AttemptAnswers> attempts;
    for (int n = 1; n <= students; ++n) {
        tiklar::AttemptAnswers record;
        record.attempt.id = n;
        record.attempt.student = {"Фамилия" + std::to_string(n), "Имя", "9А"};
        record.attempt.lang = below(5);
        record.attempt.seed = random();
        record.attempt.started = 1'800'000'000;
        for (int task = 1; task <= tasks; ++task) {
            record.fragments.push_back({1 + below(6), below(8), below(4)});
            // Most answered, about half of those right.
            if (below(10) < 8) {
                tiklar::GivenAnswer& given = record.answers.emplace_back(
                    tiklar::GivenAnswer{task, " " + std::to_string(below(60)), below(2) == 0,
                                        1'800'000'000 + 30 * task});
                // A wrong answer has a misreading or two that give it.
                if (!given.right)
                    for (int n = below(3); n > 0; --n)
                        given.diagnosis.emplace_back(tiklar::CodeOf(
                            tiklar::AllMisreadings()[static_cast<std::size_t>(below(23))]));
            }
        }
        attempts.push_back(std::move(record));
    }
    return attempts;
}

void BM_TeacherTable(benchmark::State& state) {
    tiklar::Work work;
    work.id = 1;
    work.title = "Контрольная по массивам, 9А";
    work.code = "K7M2QX";
    work.taskCount = 10;
    work.timeLimit = 40;
    const std::vector<tiklar::AttemptAnswers> attempts =
        Class(static_cast<int>(state.range(0)), work.taskCount);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string body = tiklar::WorkTableJson(work, attempts, {}, 1'800'001'000).dump();
        bytes = body.size();
        benchmark::DoNotOptimize(body.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TeacherTable)->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
