#include <benchmark/benchmark.h>

#include "DrawTask.h"
#include "RunFragment.h"

namespace {

// One task as the trainer draws and solves it, reseeding from the clock each time.
void BM_DrawAndRunTask(benchmark::State& state) {
    tiklar::TaskState task;
    tiklar::TimeSeededRandom random;
    for (auto _ : state) {
        tiklar::DrawTask(task, random);
        tiklar::RunFragment(task);
        benchmark::DoNotOptimize(task.c);
    }
}
BENCHMARK(BM_DrawAndRunTask);

} // namespace
