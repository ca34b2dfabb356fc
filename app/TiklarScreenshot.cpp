#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ExplanationWindow.h"
#include "MainWindow.h"
#include "QtMessageBoxes.h"
#include "RandomSource.h"
#include "StepView.h"

namespace {

// Every task starts from the same seed, so the picture is the same each time.
class FixedSeedRandom final : public tiklar::RandomSource {
public:
    explicit FixedSeedRandom(uint64_t seed) : seed_(seed) {}
    void Reseed() override { generator_.Seed(seed_); }
    double Next() override { return generator_.Next(); }

private:
    tiklar::TimeSeededRandom generator_;
    uint64_t seed_;
};

// Closes the verdict box with "Разбор" at once, as the user would.
class ExplainingBoxes final : public tiklar::MessageBoxes {
public:
    tiklar::BoxAnswer Ask(const QString&, const QString&, tiklar::BoxButtons buttons) override {
        return buttons == tiklar::BoxButtons::OkExplain ? tiklar::BoxAnswer::Explain
                                                        : tiklar::BoxAnswer::Ok;
    }
};

bool Save(QWidget& window, const QString& file) {
    QApplication::processEvents();
    if (window.grab().save(file, "PNG"))
        return true;
    std::fprintf(stderr, "tiklar_screenshot: не удалось записать %s\n", qPrintable(file));
    return false;
}

// A moment for the window manager to place and frame the windows.
void Settle() {
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
}

// The whole screen as the user sees it.
bool SaveScreen(const QString& file) {
    Settle();
    if (QGuiApplication::primaryScreen()->grabWindow(0).save(file, "PNG"))
        return true;
    std::fprintf(stderr, "tiklar_screenshot: не удалось записать %s\n", qPrintable(file));
    return false;
}

// The explanation of a task answered wrongly by one, as after a slip in
// counting; the verdict box is answered with "Разбор". The check writes its
// results log into the current directory, here a scratch one.
bool SaveExplanation(tiklar::MainWindow& window, const QString& file, bool screen) {
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path())) {
        std::fputs("tiklar_screenshot: не удалось создать временную папку\n", stderr);
        return false;
    }
    window.findChild<QLineEdit*>(QStringLiteral("txtAnswer"))
        ->setText(QString::number(window.task().c + 1));
    window.findChild<QPushButton*>(QStringLiteral("cmdAnswer"))->click();
    auto* explanation = window.findChild<tiklar::ExplanationWindow*>();
    if (!explanation) {
        std::fputs("tiklar_screenshot: у задания нет разбора\n", stderr);
        return false;
    }
    // The step view at the first pass whose condition held, where the rows
    // that run stand out.
    auto* steps = explanation->findChild<tiklar::StepView*>();
    auto* sentence = steps->findChild<QLabel*>(QStringLiteral("lblSentence"));
    while (!sentence->text().contains(QStringLiteral("? да")) &&
           steps->currentStep() + 1 < steps->stepCount())
        steps->Next();
    return screen ? SaveScreen(file) : Save(*explanation, file);
}

} // namespace

// tiklar_screenshot [--explanation | --screen] FILE.png [SEED]: saves a picture
// of the window with a task open, or of the explanation window of that task,
// drawn without a display unless QT_QPA_PLATFORM says otherwise; --screen
// saves the whole screen with the trainer and its explanation on it (on a
// display with a window manager).
int main(int argc, char** argv) {
    const bool screen = argc > 1 && std::strcmp(argv[1], "--screen") == 0;
    const bool explanation = screen || (argc > 1 && std::strcmp(argv[1], "--explanation") == 0);
    const int first = explanation ? 2 : 1;
    if (argc < first + 1 || argc > first + 2) {
        std::fputs("Использование: tiklar_screenshot [--explanation | --screen] ФАЙЛ.png "
                   "[ЗАТРАВКА]\n",
                   stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    FixedSeedRandom random(argc == first + 2 ? std::strtoull(argv[first + 1], nullptr, 10) : 19);
    tiklar::QtMessageBoxes shownBoxes;
    ExplainingBoxes explainingBoxes;
    tiklar::MainWindow window(
        random, explanation ? static_cast<tiklar::MessageBoxes&>(explainingBoxes) : shownBoxes);
    shownBoxes.SetOwner(&window);
    window.show();
    if (screen)
        Settle();
    window.findChild<QPushButton*>(QStringLiteral("cmdTask"))->click();

    const QString file = QFileInfo(QString::fromLocal8Bit(argv[first])).absoluteFilePath();
    if (explanation)
        return SaveExplanation(window, file, screen) ? 0 : 1;
    return Save(window, file) ? 0 : 1;
}
