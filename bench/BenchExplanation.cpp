#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "CountingSeedRandom.h"
#include "Explanation.h"
#include "ExplanationText.h"
#include "NewTask.h"
#include "StepFrameJson.h"

namespace {

using tiklar::bench::CountingSeedRandom;

// A task as the window keeps it: the state the run left and its trace.
struct TracedTask {
    tiklar::TaskState state;
    tiklar::ExplanationTrace trace;
};

// Tasks of every form and language, drawn once, so that the loop measures
// only what follows a click on "Разбор".
std::vector<TracedTask> DrawnTasks() {
    std::vector<TracedTask> tasks(250);
    CountingSeedRandom random;
    for (std::size_t n = 0; n < tasks.size(); ++n) {
        tasks[n].state.langIndex = static_cast<uint8_t>(n % 5);
        tiklar::NewTask(tasks[n].state, random, &tasks[n].trace);
    }
    return tasks;
}

// Building one explanation: Explain on the traced run, then its full text.
void BM_ExplainTask(benchmark::State& state) {
    const std::vector<TracedTask> tasks = DrawnTasks();
    const tiklar::CheckedAnswer answer{" 7", false};
    std::size_t next = 0;
    for (auto _ : state) {
        const TracedTask& task = tasks[next++ % tasks.size()];
        const std::optional<tiklar::Explanation> e =
            task.trace.Explain(task.state, task.state.langIndex);
        std::string text = tiklar::ExplanationText(*e, tiklar::ExplanationForm::Full, &answer);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ExplainTask)->Unit(benchmark::kMicrosecond);

// One step of the step view: «Дальше» in the session and the frame the window
// and the page lay out (the page's also as its JSON).
void BM_StepFrame(benchmark::State& state) {
    const std::vector<TracedTask> tasks = DrawnTasks();
    std::vector<tiklar::StepSession> sessions(tasks.size());
    for (std::size_t n = 0; n < tasks.size(); ++n)
        sessions[n].Show(*tasks[n].trace.Explain(tasks[n].state, tasks[n].state.langIndex));
    std::size_t next = 0;
    for (auto _ : state) {
        tiklar::StepSession& session = sessions[next++ % sessions.size()];
        session.GoTo(session.Current() + 1 < session.Count() ? session.Current() + 1 : 0);
        std::string json = tiklar::StepFrameJson(session);
        benchmark::DoNotOptimize(json.data());
    }
}
BENCHMARK(BM_StepFrame)->Unit(benchmark::kMicrosecond);

// What the trace adds to every new task, compared with BM_NewTask.
void BM_NewTaskWithTrace(benchmark::State& state) {
    tiklar::TaskState task;
    tiklar::TimeSeededRandom random;
    for (auto _ : state) {
        tiklar::ExplanationTrace trace;
        tiklar::NewTask(task, random, &trace);
        benchmark::DoNotOptimize(task.expectedAnswer.data());
    }
}
BENCHMARK(BM_NewTaskWithTrace)->Unit(benchmark::kMicrosecond);

} // namespace
