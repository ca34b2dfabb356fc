#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "WriteSheet.h"

namespace {

// A teacher's largest sheet: 100,000 tasks in all five languages with their
// answers, about 150 MB, appended to a fresh file; with key 1 also its key.
void SheetOfAllLanguagesWithAnswers(benchmark::State& state) {
    QTemporaryDir dir;
    tiklar::SheetOptions options;
    options.taskCount = tiklar::kSheetMaxTasks;
    options.withAnswers = true;
    options.sheetPath = dir.filePath("sheet.txt");
    if (state.range(0) != 0)
        options.keyPath = dir.filePath("key.txt");
    int64_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(options.sheetPath);
        if (!options.keyPath.isEmpty())
            QFile::remove(options.keyPath);
        state.ResumeTiming();
        const QString error = tiklar::WriteSheet(options, 1);
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
        bytes += QFile(options.sheetPath).size() + QFile(options.keyPath).size();
    }
    state.SetBytesProcessed(bytes);
}

// The same run appended to a sheet of 100 MB from earlier runs: the old bytes
// are copied into the new sheet before the tasks follow.
void SheetAppendedToAHundredMegabytes(benchmark::State& state) {
    QTemporaryDir dir;
    tiklar::SheetOptions options;
    options.taskCount = tiklar::kSheetMaxTasks;
    options.withAnswers = true;
    options.sheetPath = dir.filePath("sheet.txt");
    const QByteArray earlier =
        QByteArray("earlier task, copied byte for byte\r\n").repeated(2900000);
    int64_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile old(options.sheetPath);
        old.open(QIODevice::WriteOnly | QIODevice::Truncate);
        old.write(earlier);
        old.close();
        state.ResumeTiming();
        const QString error = tiklar::WriteSheet(options, 1);
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
        bytes += QFile(options.sheetPath).size();
    }
    state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK(SheetAppendedToAHundredMegabytes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

BENCHMARK(SheetOfAllLanguagesWithAnswers)
    ->ArgName("key")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
