#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOption>
#include <QTabWidget>
#include <QTest>

#include <optional>
#include <vector>

#include "ColourSchemes.h"
#include "ExplanationSteps.h"
#include "ExplanationWindow.h"
#include "ListingView.h"
#include "ReadableText.h"
#include "ScriptedExplanation.h"
#include "StepView.h"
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

// Answers the step shown, right, as a student would type it, ending with Enter.
void AnswerRight(const ExplanationWindow& window, const tiklar::ExplanationStep& step) {
    if (step.held)
        QTest::mouseClick(Find<QRadioButton>(window, *step.held ? "optYes" : "optNo"),
                          Qt::LeftButton);
    QLineEdit* last = nullptr;
    const std::pair<const char*, std::optional<int>> numbers[] = {
        {"txtFirstI", step.firstHeldI},
        {"txtCount", step.heldCount},
        {"txtC", step.asksC ? std::optional<int>(step.cAfter) : std::nullopt}};
    for (const auto& [name, value] : numbers)
        if (value) {
            last = Find<QLineEdit>(window, name);
            QTest::keyClicks(last, QString::number(*value));
        }
    QTest::keyClick(last, Qt::Key_Return);
}

// The most a pixel of `image` inside `rect` stands out from `background`.
double MostContrast(const QImage& image, const QRect& rect, const QColor& background) {
    double most = 1;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            most = std::max(most, tiklar::ContrastRatio(image.pixelColor(x, y), background));
    return most;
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

        window.Explain(ExplainScripted(kWide, 0).value(), kAnswer, QStringLiteral("10:01:00"));
        // The window opens step by step; the whole table fits once shown.
        Find<QTabWidget>(window, "tabsExplanation")->setCurrentWidget(table);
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

    // Space and Enter on «Дальше» step on, with «Проверь себя» off and on; the
    // focus never lands on the check box, whose state stays; turning it off
    // keeps the step. In check mode i stands beside the question.
    void spaceAndEnterStepOnWithoutTouchingTheCheck() {
        const Explanation e = ExplainScripted(tiklar::testing::kDifferenceAgainstI, 2).value();
        const std::vector<tiklar::ExplanationStep> steps = tiklar::ExplanationSteps(e);
        QVERIFY(steps.size() >= 10);
        for (const bool check : {false, true}) {
            Trainer trainer;
            ExplanationWindow window(&trainer.window);
            window.Explain(e, kAnswer, QStringLiteral("10:00:00"));
            QVERIFY(QTest::qWaitForWindowActive(&window));
            auto* view = Find<tiklar::StepView>(window, "stepView");
            auto* box = Find<QCheckBox>(window, "chkSelfCheck");
            if (check)
                box->click();
            Find<QPushButton>(window, "cmdNext")->setFocus();
            for (int press = 0; press < 10; ++press) {
                const int step = view->currentStep();
                if (check) {
                    QVERIFY(Find<QLabel>(window, "lblVariables")
                                ->text()
                                .startsWith(QStringLiteral("i = %1").arg(*steps[step].i)));
                    AnswerRight(window, steps[static_cast<std::size_t>(step)]);
                }
                QWidget* focused = QApplication::focusWidget();
                QVERIFY(focused && focused != box);
                QTest::keyClick(focused, press % 2 ? Qt::Key_Return : Qt::Key_Space);
                QCOMPARE(view->currentStep(), std::min(step + 1, view->stepCount() - 1));
                QCOMPARE(box->isChecked(), check);
                QVERIFY(QApplication::focusWidget() != box);
            }
            const int reached = view->currentStep();
            box->click();
            QCOMPARE(view->currentStep(), reached);
        }
    }

    // In check mode the sign test of two arrays asks the least i and the
    // count, and the last stage c.
    void twoArraysAskTheLeastIAndTheCountThenC() {
        Trainer trainer;
        const Explanation e =
            ExplainScripted({.kind = 6, .variant = 7, .side = 1, .c = 0, .m = 5, .k = 15}, 0)
                .value();
        const std::vector<tiklar::ExplanationStep> steps = tiklar::ExplanationSteps(e);
        ExplanationWindow window(&trainer.window);
        window.Explain(e, kAnswer, QStringLiteral("10:00:00"));
        Find<QCheckBox>(window, "chkSelfCheck")->click();
        auto* next = Find<QPushButton>(window, "cmdNext");
        next->click();
        next->click();
        const auto asked = [&](const char* part) {
            return Find<QWidget>(window, part)->isVisible();
        };
        QVERIFY(asked("firstIPart") && asked("countPart") && !asked("cPart"));
        QVERIFY(!next->isEnabled());
        AnswerRight(window, steps[2]);
        QCOMPARE(Find<QLabel>(window, "lblVerdict")->text(),
                 QStringLiteral("Наименьшее i: 4 — верно. Таких i: 17 — верно."));
        next->click();
        QVERIFY(!asked("firstIPart") && !asked("countPart") && asked("cPart"));
    }

    // In a dark scheme the radio buttons, the check box and the marks of the
    // listing stand out from what is around them, in the pixels drawn.
    void darkSchemeControlsStandOut() {
        Trainer trainer;
        const Explanation e = ExplainScripted(kNarrow, 0).value();
        ExplanationWindow window(&trainer.window);
        window.setPalette(tiklar::testing::DarkScheme());
        window.Explain(e, kAnswer, QStringLiteral("10:00:00"));
        Find<QCheckBox>(window, "chkSelfCheck")->click();
        const QPalette& dark = window.palette();
        const QColor around = dark.color(QPalette::Window);
        const auto indicator = [&](const char* name, QStyle::SubElement element) {
            auto* control = Find<QAbstractButton>(window, name);
            QStyleOptionButton option;
            option.initFrom(control);
            const QRect rect = control->style()->subElementRect(element, &option, control);
            return MostContrast(control->grab().toImage(), rect, around);
        };
        for (const auto& [name, element] :
             {std::pair{"optYes", QStyle::SE_RadioButtonIndicator},
              std::pair{"optNo", QStyle::SE_RadioButtonIndicator},
              std::pair{"chkSelfCheck", QStyle::SE_CheckBoxIndicator}}) {
            const double contrast = indicator(name, element);
            QVERIFY2(contrast >= tiklar::kVisibleFrameContrast,
                     qPrintable(QStringLiteral("%1: %2").arg(name).arg(contrast)));
        }

        // The framed condition row, then the filled rows once the step is shown.
        auto* listing = Find<tiklar::ListingView>(window, "txtListing");
        const QColor base = dark.color(QPalette::Base);
        // The frame at the row's left end; the fill past its text, at the right.
        const auto rowContrast = [&](std::size_t row, bool left) {
            const QRect rect = listing->RowRect(row);
            const int x = left ? rect.left() : rect.right() - 12;
            return MostContrast(listing->grab().toImage(), QRect(x, rect.top(), 4, rect.height()),
                                base);
        };
        QVERIFY(rowContrast(e.conditionRow, true) >= tiklar::kVisibleFrameContrast);
        QCOMPARE(rowContrast(e.heldRows.front(), false), 1.0);
        Find<QCheckBox>(window, "chkSelfCheck")->click();
        const std::vector<tiklar::ExplanationStep> steps = tiklar::ExplanationSteps(e);
        std::size_t held = 0;
        while (!steps[held].held.value_or(false))
            ++held;
        window.ShowStep(static_cast<int>(held));
        QVERIFY(rowContrast(e.heldRows.front(), false) >= tiklar::kVisibleFrameContrast);
    }
};

QTEST_MAIN(ExplanationWindowTest)
#include "ExplanationWindowTest.moc"
