#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>

#include "CodePageCheck.h"
#include "MainWindow.h"
#include "QtMessageBoxes.h"
#include "RandomSource.h"

extern char** environ;

namespace {

const char* const kShowOnce = "--show-window-once";

// What the trainer does from its start until the user sees the window.
int ShowWindowOnce() {
    int argc = 1;
    char name[] = "bench_window";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    tiklar::QtMessageBoxes boxes;
    if (!tiklar::CodePageAvailable(boxes))
        return 1;
    tiklar::TimeSeededRandom random;
    tiklar::MainWindow window(random, boxes);
    boxes.SetOwner(&window);
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents();
    window.repaint();
    return 0;
}

// From starting a process to its window shown (and the process ended), with
// the peak memory of that process.
void StartToWindowShown(benchmark::State& state) {
    char self[] = "/proc/self/exe";
    char flag[32];
    std::strcpy(flag, kShowOnce);
    char* argv[] = {self, flag, nullptr};
    long peakKilobytes = 0;
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawn(&child, self, nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start the window process");
            return;
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the window process failed");
            return;
        }
        peakKilobytes = std::max(peakKilobytes, usage.ru_maxrss);
    }
    state.counters["peak_MB"] = static_cast<double>(peakKilobytes) / 1024.0;
}
BENCHMARK(StartToWindowShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// A click on cmdTask until the new task is painted in lblTask.
void NewTaskClickToTaskShown(benchmark::State& state) {
    tiklar::TimeSeededRandom random;
    tiklar::QtMessageBoxes boxes;
    tiklar::MainWindow window(random, boxes);
    window.show();
    while (!window.windowHandle()->isExposed())
        QApplication::processEvents();
    auto* cmdTask = window.findChild<QPushButton*>(QStringLiteral("cmdTask"));
    auto* lblTask = window.findChild<QLabel*>(QStringLiteral("lblTask"));
    for (auto _ : state) {
        cmdTask->click();
        lblTask->repaint();
        state.PauseTiming();
        // Back to Idle without answering, so the next click draws again.
        cmdTask->setEnabled(true);
        state.ResumeTiming();
    }
}
BENCHMARK(NewTaskClickToTaskShown)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && std::strcmp(argv[1], kShowOnce) == 0)
        return ShowWindowOnce();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
