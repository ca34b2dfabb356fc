#include <benchmark/benchmark.h>

#include "NewTask.h"

namespace {

// The whole new task behind a click on cmdTask: draw, the five listings, the
// task text, the run of the fragment and the answer text.
void BM_NewTask(benchmark::State& state) {
    tiklar::TaskState task;
    tiklar::TimeSeededRandom random;
    for (auto _ : state) {
        tiklar::NewTask(task, random);
        benchmark::DoNotOptimize(task.taskText.data());
        benchmark::DoNotOptimize(task.expectedAnswer.data());
    }
}
BENCHMARK(BM_NewTask);

} // namespace
