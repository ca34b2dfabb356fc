#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <string>

#include "AnswerCheck.h"
#include "NewTask.h"
#include "ResultsLog.h"
#include "ScratchDirectory.h"
#include "TaskEntryText.h"
#include "TaskExport.h"

namespace {

using tiklar::BoxAnswer;

// Answers No to the first question of the export and Yes to every other box,
// so that an export writes all five languages.
class AllLanguagesBoxes final : public tiklar::MessageBoxes {
public:
    BoxAnswer Ask(const QString&, const QString&, tiklar::BoxButtons buttons) override {
        return buttons == tiklar::BoxButtons::YesNoCancel ? BoxAnswer::No : BoxAnswer::Yes;
    }
};

using tiklar::bench::ScratchDirectory;

tiklar::TaskState DrawnTask() {
    tiklar::TimeSeededRandom random;
    random.Seed(19);
    tiklar::TaskState s;
    tiklar::NewTask(s, random);
    return s;
}

// A log at its limit stays there: every check copies 498 lines and drops one.
void BM_AnswerCheckWithFullLog(benchmark::State& state) {
    ScratchDirectory scratch;
    {
        std::ofstream log(tiklar::kResultsLogName, std::ios::binary);
        for (int i = 0; i < tiklar::kResultsLogLimit; ++i)
            log << "05.03.2024 14:07:09 \xD2\xE8\xEA\xEB\xE0\xF0 - \xEE\xF2\xE2\xE5\xF2 "
                   "\xE2\xE5\xF0\xED\xFB\xE9.\r\n";
    }
    tiklar::TaskState s = DrawnTask();
    AllLanguagesBoxes boxes;
    const QLocale locale(QLocale::Russian, QLocale::Russia);
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state)
        benchmark::DoNotOptimize(tiklar::CheckAnswer(s, "7", boxes, locale, now));
}
BENCHMARK(BM_AnswerCheckWithFullLog)->Unit(benchmark::kMicrosecond);

void BM_AllLanguageExport(benchmark::State& state) {
    ScratchDirectory scratch;
    tiklar::TaskState s = DrawnTask();
    AllLanguagesBoxes boxes;
    for (auto _ : state)
        benchmark::DoNotOptimize(tiklar::ExportTask(s, "Pascal", boxes));
}
BENCHMARK(BM_AllLanguageExport)->Unit(benchmark::kMicrosecond);

// Every export writes the whole tasks file anew beside the old one and flushes
// it to the disk, so its cost grows with the file: a new file, 1 MB, 100 MB.
void BM_ExportToTasksFileOfMegabytes(benchmark::State& state) {
    ScratchDirectory scratch;
    {
        const std::string line = "earlier entry, copied byte for byte\r\n";
        std::ofstream tasks(tiklar::kTasksFileName, std::ios::binary);
        for (int64_t size = 0; size < state.range(0) * 1024 * 1024; size += line.size())
            tasks << line;
    }
    tiklar::TaskState s = DrawnTask();
    AllLanguagesBoxes boxes;
    for (auto _ : state)
        benchmark::DoNotOptimize(tiklar::ExportTask(s, "Pascal", boxes));
}
BENCHMARK(BM_ExportToTasksFileOfMegabytes)
    ->ArgName("MB")
    ->Arg(0)
    ->Arg(1)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The export without its disk: composing and encoding the entry.
void BM_ComposeAllLanguageEntry(benchmark::State& state) {
    tiklar::TaskState s = DrawnTask();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            tiklar::ComposeTaskEntry(s, tiklar::EntryForm::AllLanguages, true));
}
BENCHMARK(BM_ComposeAllLanguageEntry)->Unit(benchmark::kMicrosecond);

} // namespace
