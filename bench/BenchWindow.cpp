#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

#include "CodePageCheck.h"
#include "ExplanationWindow.h"
#include "FileNames.h"
#include "HistoryFixture.h"
#include "MainWindow.h"
#include "ProgressWindow.h"
#include "QtMessageBoxes.h"
#include "RandomSource.h"
#include "ScratchDirectory.h"
#include "StepView.h"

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

// Chooses "Разбор" in every verdict box, as soon as it opens.
class ExplainingBoxes final : public tiklar::MessageBoxes {
public:
    tiklar::BoxAnswer Ask(const QString&, const QString&, tiklar::BoxButtons buttons) override {
        return buttons == tiklar::BoxButtons::OkExplain ? tiklar::BoxAnswer::Explain
                                                        : tiklar::BoxAnswer::Ok;
    }
};

// The trainer with a task open and an answer typed, ready for its check.
struct AnsweringTrainer {
    AnsweringTrainer(tiklar::RandomSource& random, tiklar::MessageBoxes& boxes)
        : window(random, boxes) {
        window.show();
        while (!window.windowHandle()->isExposed())
            QApplication::processEvents();
        cmdAnswer = window.findChild<QPushButton*>(QStringLiteral("cmdAnswer"));
        txtAnswer = window.findChild<QLineEdit*>(QStringLiteral("txtAnswer"));
    }
    void drawAndAnswer() {
        window.findChild<QPushButton*>(QStringLiteral("cmdTask"))->click();
        txtAnswer->setText(QStringLiteral("7"));
    }
    // "Разбор" in the verdict box until the explanation is painted on the screen.
    void explain() {
        cmdAnswer->click();
        auto* explanation = window.findChild<tiklar::ExplanationWindow*>();
        while (!explanation->windowHandle() || !explanation->windowHandle()->isExposed())
            QApplication::processEvents();
        explanation->repaint();
    }

    tiklar::MainWindow window;
    QPushButton* cmdAnswer = nullptr;
    QLineEdit* txtAnswer = nullptr;
};

using tiklar::bench::ScratchDirectory;

// The first "Разбор" of a session: the check, the explanation built into text
// and its window made and shown.
void ExplainClickToWindowShown(benchmark::State& state) {
    ScratchDirectory scratch;
    tiklar::TimeSeededRandom random;
    ExplainingBoxes boxes;
    for (auto _ : state) {
        state.PauseTiming();
        auto trainer = std::make_unique<AnsweringTrainer>(random, boxes);
        trainer->drawAndAnswer();
        state.ResumeTiming();
        trainer->explain();
        state.PauseTiming();
        trainer.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ExplainClickToWindowShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

// The anchor of the first "Разбор": the same check, answered with OK, and a
// plain window showing the explanation's table of a task, sized by Qt.
class OkBoxes final : public tiklar::MessageBoxes {
public:
    tiklar::BoxAnswer Ask(const QString&, const QString&, tiklar::BoxButtons) override {
        return tiklar::BoxAnswer::Ok;
    }
};

void PlainWindowWithTheSameText(benchmark::State& state) {
    ScratchDirectory scratch;
    tiklar::TimeSeededRandom random;
    QString table;
    {
        ExplainingBoxes explaining;
        AnsweringTrainer trainer(random, explaining);
        trainer.drawAndAnswer();
        trainer.explain();
        table = trainer.window.findChild<QPlainTextEdit*>(QStringLiteral("txtExplanation"))
                    ->toPlainText();
    }
    OkBoxes boxes;
    for (auto _ : state) {
        state.PauseTiming();
        auto trainer = std::make_unique<AnsweringTrainer>(random, boxes);
        trainer->drawAndAnswer();
        state.ResumeTiming();
        trainer->cmdAnswer->click();
        auto plain = std::make_unique<QPlainTextEdit>();
        plain->setReadOnly(true);
        plain->setPlainText(table);
        plain->show();
        while (!plain->windowHandle() || !plain->windowHandle()->isExposed())
            QApplication::processEvents();
        plain->repaint();
        state.PauseTiming();
        plain.reset();
        trainer.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(PlainWindowWithTheSameText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

// A later "Разбор": the window closed before is shown again with the new task.
void ExplainAgainClickToWindowShown(benchmark::State& state) {
    ScratchDirectory scratch;
    tiklar::TimeSeededRandom random;
    ExplainingBoxes boxes;
    AnsweringTrainer trainer(random, boxes);
    for (auto _ : state) {
        state.PauseTiming();
        trainer.drawAndAnswer();
        state.ResumeTiming();
        trainer.explain();
        state.PauseTiming();
        trainer.window.findChild<tiklar::ExplanationWindow*>()->close();
        state.ResumeTiming();
    }
}
BENCHMARK(ExplainAgainClickToWindowShown)->Unit(benchmark::kMillisecond)->UseRealTime();

// «Дальше» in the step view until the next pass is painted; at the last pass
// the view goes back to the first outside the timing.
void StepOnePassToPassShown(benchmark::State& state) {
    ScratchDirectory scratch;
    tiklar::TimeSeededRandom random;
    ExplainingBoxes boxes;
    AnsweringTrainer trainer(random, boxes);
    trainer.drawAndAnswer();
    trainer.explain();
    auto* explanation = trainer.window.findChild<tiklar::ExplanationWindow*>();
    auto* view = explanation->findChild<tiklar::StepView*>();
    auto* cmdNext = view->findChild<QPushButton*>(QStringLiteral("cmdNext"));
    for (auto _ : state) {
        if (!cmdNext->isEnabled()) {
            state.PauseTiming();
            view->First();
            explanation->repaint();
            state.ResumeTiming();
        }
        cmdNext->click();
        explanation->repaint();
    }
}
BENCHMARK(StepOnePassToPassShown)->Unit(benchmark::kMicrosecond)->UseRealTime();

// F8 with a history of 100,000 answers in the folder until «Мои успехи» is
// painted: the file read, the progress summed up, the tables and the chart.
void ProgressKeyToWindowShown(benchmark::State& state) {
    ScratchDirectory scratch;
    std::ofstream(tiklar::kHistoryFileName, std::ios::binary)
        << tiklar::HistoryText(tiklar::bench::StudentHistory(100'000));
    tiklar::TimeSeededRandom random;
    tiklar::QtMessageBoxes boxes;
    tiklar::MainWindow window(random, boxes);
    window.show();
    while (!window.windowHandle()->isExposed())
        QApplication::processEvents();
    for (auto _ : state) {
        window.showProgress();
        tiklar::ProgressWindow* progress = window.progressWindow();
        while (!progress->windowHandle()->isExposed())
            QApplication::processEvents();
        progress->repaint();
        state.PauseTiming();
        progress->close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(ProgressKeyToWindowShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    // Offscreen unless told otherwise: QT_QPA_PLATFORM=xcb under a display
    // measures a real window system.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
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
