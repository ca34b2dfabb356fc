#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "WriteSheet.h"

extern char** environ;

namespace {

// The peak memory of the process since the last reset: a run that held its
// sheet or key whole would raise it by the file's size.
void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void CountPeakMemory(benchmark::State& state) {
    std::ifstream status("/proc/self/status");
    std::string field;
    double kilobytes = 0;
    while (status >> field)
        if (field == "VmHWM:" && status >> kilobytes)
            break;
    state.counters["peak_MB"] = kilobytes / 1024.0;
}

tiklar::SheetOptions LargestSheet(const QTemporaryDir& dir, bool withKey) {
    tiklar::SheetOptions options;
    options.taskCount = tiklar::kSheetMaxTasks;
    options.withAnswers = true;
    options.sheetPath = dir.filePath("sheet.txt");
    if (withKey)
        options.keyPath = dir.filePath("key.txt");
    return options;
}

// A teacher's largest sheet: 100,000 tasks in all five languages with their
// answers, about 150 MB, appended to a fresh file; with key 1 also its key.
void SheetOfAllLanguagesWithAnswers(benchmark::State& state) {
    QTemporaryDir dir;
    const tiklar::SheetOptions options = LargestSheet(dir, state.range(0) != 0);
    ResetPeakMemory();
    int64_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(options.sheetPath);
        if (!options.keyPath.isEmpty())
            QFile::remove(options.keyPath);
        state.ResumeTiming();
        const tiklar::SheetOutcome outcome = tiklar::WriteSheet(options, 1);
        if (!outcome.done())
            state.SkipWithError(outcome.text().toStdString().c_str());
        bytes += QFile(options.sheetPath).size() + QFile(options.keyPath).size();
    }
    state.SetBytesProcessed(bytes);
    CountPeakMemory(state);
}

bool CopyWithDd(const QString& from, const QString& to) {
    std::string in = "if=" + from.toStdString();
    std::string out = "of=" + to.toStdString();
    char dd[] = "dd";
    char block[] = "bs=4M";
    char sync[] = "conv=fsync";
    char quiet[] = "status=none";
    char* argv[] = {dd, in.data(), out.data(), block, sync, quiet, nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "dd", nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The floor of the run above: dd writing the very same bytes into a new file
// on the same file system and flushing them to the disk; with key 1 the key's
// bytes too. The bytes come from the page cache, as the sheet's are made in
// memory.
void DdOfTheSameBytes(benchmark::State& state) {
    QTemporaryDir dir;
    const tiklar::SheetOptions options = LargestSheet(dir, state.range(0) != 0);
    if (const tiklar::SheetOutcome outcome = tiklar::WriteSheet(options, 1); !outcome.done()) {
        state.SkipWithError(outcome.text().toStdString().c_str());
        return;
    }
    QStringList sources{options.sheetPath};
    if (!options.keyPath.isEmpty())
        sources << options.keyPath;
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const QString& source : sources) {
            const QString copy = source + ".dd";
            state.PauseTiming();
            QFile::remove(copy);
            state.ResumeTiming();
            if (!CopyWithDd(source, copy))
                state.SkipWithError("dd failed");
            bytes += QFile(copy).size();
        }
    }
    state.SetBytesProcessed(bytes);
}

// The same run appended to a sheet of 100 MB from earlier runs: the old bytes
// are copied into the new sheet before the tasks follow.
void SheetAppendedToAHundredMegabytes(benchmark::State& state) {
    QTemporaryDir dir;
    const tiklar::SheetOptions options = LargestSheet(dir, false);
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
        const tiklar::SheetOutcome outcome = tiklar::WriteSheet(options, 1);
        if (!outcome.done())
            state.SkipWithError(outcome.text().toStdString().c_str());
        bytes += QFile(options.sheetPath).size();
    }
    state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK(SheetAppendedToAHundredMegabytes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void WithoutAndWithKey(benchmark::internal::Benchmark* run) {
    run->ArgName("key")
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
}

// The sheet and its anchor one after the other, so that both meet the same disk.
BENCHMARK(SheetOfAllLanguagesWithAnswers)->Apply(WithoutAndWithKey);
BENCHMARK(DdOfTheSameBytes)->Apply(WithoutAndWithKey);
