#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "AimedDraw.h"
#include "DrawTask.h"
#include "HistoryFile.h"
#include "HistoryFixture.h"
#include "HistoryProgress.h"
#include "ResultsLog.h"
#include "ScratchDirectory.h"

namespace {

using tiklar::bench::ScratchDirectory;
using tiklar::bench::StudentHistory;

constexpr int kLongHistory = 100'000;

const std::vector<tiklar::HistoryRecord>& LongHistory() {
    static const std::vector<tiklar::HistoryRecord> history = StudentHistory(kLongHistory);
    return history;
}

// One answer more in a history of 100,000: one line appended and flushed.
void BM_HistoryRecordAppended(benchmark::State& state) {
    ScratchDirectory scratch;
    std::ofstream(tiklar::kHistoryFileName, std::ios::binary) << tiklar::HistoryText(LongHistory());
    const tiklar::HistoryRecord record = LongHistory().back();
    for (auto _ : state)
        benchmark::DoNotOptimize(tiklar::AppendHistoryRecord(record));
}
BENCHMARK(BM_HistoryRecordAppended)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What it is measured against: the results log's line of the same check, the
// log at its 499 lines.
void BM_ResultsLogLine(benchmark::State& state) {
    ScratchDirectory scratch;
    {
        std::ofstream log(tiklar::kResultsLogName, std::ios::binary);
        for (int i = 0; i < tiklar::kResultsLogLimit; ++i)
            log << "05.03.2024 14:07:09 \xD2\xE8\xEA\xEB\xE0\xF0 - \xEE\xF2\xE2\xE5\xF2 "
                   "\xE2\xE5\xF0\xED\xFB\xE9.\r\n";
    }
    const QByteArray line = "04.01.2027 12:00:00 \xD2\xE8\xEA\xEB\xE0\xF0 - \xEE\xF2\xE2\xE5\xF2.";
    for (auto _ : state)
        benchmark::DoNotOptimize(tiklar::PrependResultLine(line));
}
BENCHMARK(BM_ResultsLogLine)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_HistoryFileRead(benchmark::State& state) {
    ScratchDirectory scratch;
    std::ofstream(tiklar::kHistoryFileName, std::ios::binary) << tiklar::HistoryText(LongHistory());
    for (auto _ : state)
        benchmark::DoNotOptimize(tiklar::ReadHistoryFile());
}
BENCHMARK(BM_HistoryFileRead)->Unit(benchmark::kMillisecond);

// «Мои успехи» opened for the first time: the file read and summed up at once.
void BM_HistoryFileProgress(benchmark::State& state) {
    ScratchDirectory scratch;
    std::ofstream(tiklar::kHistoryFileName, std::ios::binary) << tiklar::HistoryText(LongHistory());
    for (auto _ : state)
        benchmark::DoNotOptimize(tiklar::ProgressOfHistoryFile());
}
BENCHMARK(BM_HistoryFileProgress)->Unit(benchmark::kMillisecond);

void BM_ProgressOfLongHistory(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(tiklar::ProgressOf(LongHistory()));
}
BENCHMARK(BM_ProgressOfLongHistory)->Unit(benchmark::kMillisecond);

// Once per new task while «Тренировка по слабым местам» is on.
void BM_WeightsFromLongHistory(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(tiklar::WeightsFromHistory(LongHistory()));
}
BENCHMARK(BM_WeightsFromLongHistory)->Unit(benchmark::kMillisecond);

// The draw alone, by the weights of the long history and with none.
void BM_WeightedDraw(benchmark::State& state) {
    const tiklar::DrawWeights weights = tiklar::WeightsFromHistory(LongHistory());
    tiklar::SheetRandom random(5);
    tiklar::TaskState s;
    for (auto _ : state) {
        tiklar::AimedDrawTask(s, random, weights);
        benchmark::DoNotOptimize(s.kind);
    }
}
BENCHMARK(BM_WeightedDraw)->Unit(benchmark::kMicrosecond);

void BM_OrdinaryDraw(benchmark::State& state) {
    tiklar::SheetRandom random(5);
    tiklar::TaskState s;
    for (auto _ : state) {
        tiklar::DrawTask(s, random);
        benchmark::DoNotOptimize(s.kind);
    }
}
BENCHMARK(BM_OrdinaryDraw)->Unit(benchmark::kMicrosecond);

} // namespace
