#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>

#include "NewTask.h"
#include "PdfSheet.h"
#include "ScratchDirectory.h"
#include "SheetRandom.h"
#include "TaskEntryText.h"

namespace {

// The sheet written anew in every iteration; its pages and bytes counted.
void WriteEveryIteration(benchmark::State& state, const tiklar::SheetOptions& options) {
    tiklar::PdfSheetPages pages;
    for (auto _ : state) {
        const tiklar::SheetOutcome outcome = tiklar::WritePdfSheet(options, 1, pages);
        if (!outcome.done())
            state.SkipWithError(outcome.text().toStdString().c_str());
    }
    state.counters["pages"] = pages.sheet;
    state.counters["bytes"] = static_cast<double>(QFile(options.pdfPath).size());
}

// A class set: V variants of 10 tasks with the key (30 variants is a class,
// 300 shows that time grows with the tasks and memory does not). Language 0:
// Pascal only; -1: all five side by side.
void PdfVariantsWithKey(benchmark::State& state) {
    const tiklar::bench::ScratchDirectory scratch;
    tiklar::SheetOptions options;
    options.taskCount = 10;
    options.variants = static_cast<int>(state.range(0));
    if (state.range(1) >= 0)
        options.language = static_cast<int>(state.range(1));
    options.pdfKey = true;
    options.pdfPath = "sheet.pdf";
    WriteEveryIteration(state, options);
}

// A teacher's collection printed: a tasks file of 1 000 entries with their
// answers, the trainer's own format, laid out as one variant with the key.
// Language 0: Pascal entries; -1: entries in all five.
void PdfFromTasksFile(benchmark::State& state) {
    const tiklar::bench::ScratchDirectory scratch;
    tiklar::SheetRandom random(5);
    tiklar::TaskState s;
    QByteArray entries;
    const auto form =
        state.range(1) >= 0 ? tiklar::EntryForm::OneLanguage : tiklar::EntryForm::AllLanguages;
    for (int n = 0; n < state.range(0); ++n) {
        tiklar::NewTask(s, random);
        entries += QByteArray::fromStdString(tiklar::ComposeTaskEntry(s, form, true));
    }
    QFile file("tasks.txt");
    if (!file.open(QIODevice::WriteOnly) || file.write(entries) != entries.size()) {
        state.SkipWithError("the tasks file could not be written");
        return;
    }
    file.close();
    tiklar::SheetOptions options;
    options.fromPath = "tasks.txt";
    options.pdfPath = "sheet.pdf";
    options.pdfKey = true;
    WriteEveryIteration(state, options);
}

} // namespace

BENCHMARK(PdfFromTasksFile)
    ->ArgNames({"entries", "lang"})
    ->Args({1000, 0})
    ->Args({1000, -1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK(PdfVariantsWithKey)
    ->ArgNames({"variants", "lang"})
    ->Args({30, -1})
    ->Args({30, 0})
    ->Args({300, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv) {
    // Fonts and a paint engine, no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
