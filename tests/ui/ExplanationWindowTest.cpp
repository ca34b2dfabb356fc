#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <optional>
#include <vector>

#include "ExplanationSteps.h"
#include "ExplanationWindow.h"
#include "ScriptedExplanation.h"
#include "WorkedTasks.h"

namespace {

using tiklar::Explanation;
using tiklar::ExplanationWindow;
using tiklar::testing::ExplainScripted;

// Nine passes in Pascal adding 1: a narrow table; adding an element, each
// change of c with its source: a wider one.
const tiklar::testing::TaskParams kNarrow = tiklar::testing::BackwardPair(0);
const tiklar::testing::TaskParams kWide = tiklar::testing::BackwardPair(1);

const tiklar::CheckedAnswer kAnswer{" 7", false};

// A stand-in for the trainer's window, small, where it opens on the screen.
struct Trainer {
    Trainer() {
        window.setFixedSize(100, 100);
        window.move(QApplication::primaryScreen()->availableGeometry().topLeft());
        window.show();
    }
    QWidget window;
};

template <typename Control> Control* Find(const QWidget& window, const char* name) {
    auto* control = window.findChild<Control*>(QString::fromLatin1(name));
    if (!control)
        qFatal("the explanation window has no control %s", name);
    return control;
}

QString Sentence(const ExplanationWindow& window) {
    return Find<QLabel>(window, "lblSentence")->text();
}

} // namespace

class ExplanationWindowTest : public QObject {
    Q_OBJECT

private slots:
    // «Назад» and «Дальше» with the mouse and ←, →, Home and End step through
    // the passes; the full table is one click away.
    void stepsThroughThePassesWithButtonsAndKeys() {
        Trainer trainer;
        const Explanation e = ExplainScripted(kNarrow, 0).value();
        const std::vector<tiklar::ExplanationStep> steps = tiklar::ExplanationSteps(e);
        ExplanationWindow window(&trainer.window);
        window.Explain(e, kAnswer, QStringLiteral("10:00:00"));
        const auto sentence = [&](std::size_t n) {
            return QString::fromStdString(steps[n].sentence);
        };

        QCOMPARE(Sentence(window), sentence(0));
        QVERIFY(!Find<QPushButton>(window, "cmdBack")->isEnabled());
        auto* next = Find<QPushButton>(window, "cmdNext");
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(Sentence(window), sentence(1));
        QTest::keyClick(next, Qt::Key_Right);
        QCOMPARE(Sentence(window), sentence(2));
        QTest::keyClick(next, Qt::Key_Left);
        QCOMPARE(Sentence(window), sentence(1));
        QTest::keyClick(next, Qt::Key_End);
        QCOMPARE(Sentence(window), sentence(steps.size() - 1));
        QCOMPARE(Find<QLabel>(window, "lblPosition")->text(), QStringLiteral("Шаг 9 из 9"));
        QVERIFY(!next->isEnabled());
        QTest::keyClick(Find<QPushButton>(window, "cmdBack"), Qt::Key_Home);
        QCOMPARE(Sentence(window), sentence(0));

        auto* tabs = Find<QTabWidget>(window, "tabsExplanation");
        tabs->setCurrentIndex(1);
        QCOMPARE(tabs->currentWidget(), Find<QPlainTextEdit>(window, "txtExplanation"));
    }

    // Each «Разбор» sizes the window to its text, unless the user has sized it.
    void fitsEveryExplanationUntilTheUserResizesIt() {
        Trainer trainer;
        ExplanationWindow window(&trainer.window);
        window.Explain(ExplainScripted(kNarrow, 0).value(), kAnswer, QStringLiteral("10:00:00"));
        const QSize narrow = window.size();
        auto* table = Find<QPlainTextEdit>(window, "txtExplanation");
        Find<QTabWidget>(window, "tabsExplanation")->setCurrentWidget(table);

        window.Explain(ExplainScripted(kWide, 0).value(), kAnswer, QStringLiteral("10:01:00"));
        QVERIFY2(window.width() > narrow.width(),
                 qPrintable(QStringLiteral("%1 after %2").arg(window.width()).arg(narrow.width())));
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(table->verticalScrollBar()->maximum(), 0);
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        QVERIFY(screen.contains(window.geometry()));

        window.Explain(ExplainScripted(kNarrow, 0).value(), kAnswer, QStringLiteral("10:02:00"));
        QCOMPARE(window.size(), narrow);

        const QSize chosen = narrow - QSize(40, 30);
        window.resize(chosen);
        window.Explain(ExplainScripted(kWide, 0).value(), kAnswer, QStringLiteral("10:03:00"));
        QCOMPARE(window.size(), chosen);
    }

    // Beside the trainer, to the right where there is room, else below; never
    // over the task.
    void opensBesideTheTrainer() {
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        for (const bool roomOnTheRight : {true, false}) {
            Trainer trainer;
            // A narrow trainer at the left edge leaves room on its right; a wide
            // one at the right edge only below it.
            trainer.window.setFixedSize(roomOnTheRight ? 100 : 624, 150);
            if (!roomOnTheRight)
                trainer.window.move(screen.right() - trainer.window.frameGeometry().width(),
                                    screen.top());
            ExplanationWindow window(&trainer.window);
            window.Explain(ExplainScripted(kNarrow, 0).value(), kAnswer,
                           QStringLiteral("10:00:00"));
            const QRect task = trainer.window.frameGeometry();
            const QRect shown = window.frameGeometry();
            const QString where = QStringLiteral("%1,%2 %3x%4 beside the task at %5,%6 %7x%8")
                                      .arg(shown.x())
                                      .arg(shown.y())
                                      .arg(shown.width())
                                      .arg(shown.height())
                                      .arg(task.x())
                                      .arg(task.y())
                                      .arg(task.width())
                                      .arg(task.height());
            QVERIFY2(!shown.intersects(task), qPrintable(where));
            QVERIFY2(roomOnTheRight ? shown.left() > task.right() : shown.top() > task.bottom(),
                     qPrintable(where));
            QVERIFY2(screen.contains(shown), qPrintable(where));
        }
    }
};

QTEST_MAIN(ExplanationWindowTest)
#include "ExplanationWindowTest.moc"
