#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "CountingSeedRandom.h"
#include "Explanation.h"
#include "Misreadings.h"
#include "NewTask.h"

namespace {

using tiklar::bench::CountingSeedRandom;

// Tasks of every form as they were before their run, each with one wrong
// answer that some misreading gives and one that none gives.
struct Answered {
    tiklar::TaskState start;
    int misread = 0;
    int unexplained = 0;
};

std::vector<Answered> AnsweredTasks() {
    std::vector<Answered> tasks(250);
    CountingSeedRandom random;
    for (Answered& task : tasks) {
        tiklar::TaskState s;
        tiklar::ExplanationTrace trace;
        tiklar::NewTask(s, random, &trace);
        task.start = tiklar::StartOf(s, *trace.Explain(s, 0));
        const std::vector<tiklar::Diagnosis> all = tiklar::Misreadings(task.start);
        task.misread = all.empty() ? s.c + 1 : all.front().c;
        task.unexplained = s.c + 5000;
    }
    return tasks;
}

// Diagnosing one answer: every misreading run on the task, the matching ones'
// sentences written. The goal is 50 µs.
void BM_DiagnoseAnswer(benchmark::State& state) {
    const std::vector<Answered> tasks = AnsweredTasks();
    std::size_t next = 0;
    const bool explained = state.range(0) == 1;
    for (auto _ : state) {
        const Answered& task = tasks[next++ % tasks.size()];
        std::vector<tiklar::Diagnosis> found =
            tiklar::Diagnose(task.start, explained ? task.misread : task.unexplained);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_DiagnoseAnswer)->ArgName("explained")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
