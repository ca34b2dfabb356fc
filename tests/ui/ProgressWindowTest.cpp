/*
 * Drives the trainer's main window through its real widgets, found by object name, and checks the
 * progress window, the boxes shown and the files left on disk. A Trainer joins a seeded random
 * source, scripted box answers, a fixed clock and the main window, so tasks and times repeat from
 * run to run. Each test starts in an empty temporary folder made the current one, because the
 * history and the results log are written there. Trainers created within one test share that
 * folder.
 */
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "FormatAnswer.h"
#include "HistoryFile.h"
#include "MainWindow.h"
#include "Misreadings.h"
#include "NewTask.h"
#include "ProgressWindow.h"
#include "RecordedBoxes.h"
#include "SheetRandom.h"

using tiklar::BoxAnswer;
using tiklar::MainWindow;

namespace {

QDateTime FixedClock() {
    return {QDate(2027, 1, 4), QTime(12, 0, 0)};
}

struct Trainer {
    explicit Trainer(uint64_t seed, std::vector<BoxAnswer> answers = {})
        : random(seed), boxes(std::move(answers)),
          window(random, boxes, QLocale(QLocale::Russian, QLocale::Russia), &FixedClock) {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the trainer's window never became active");
    }

    // A missing control ends the run through qFatal, so callers use the result unchecked. The
    // parent itself must not be null: progress() can be passed here only once the progress window
    // exists.
    template <typename Control> Control* find(QWidget* in, const char* name) {
        auto* control = in->findChild<Control*>(QString::fromLatin1(name));
        if (!control)
            qFatal("no control %s", name);
        return control;
    }
    void click(const char* name) {
        QTest::mouseClick(find<QPushButton>(&window, name), Qt::LeftButton);
    }
    void answer(const std::string& typed) {
        auto* box = find<QLineEdit>(&window, "txtAnswer");
        box->setText(QString::fromStdString(typed));
        click("cmdAnswer");
    }
    tiklar::ProgressWindow* progress() { return window.findChild<tiklar::ProgressWindow*>(); }
    // A cell that was never given an item reads as an empty string, which toInt() turns into 0.
    QString cell(const char* table, int row, int column) {
        auto* item = find<QTableWidget>(progress(), table)->item(row, column);
        return item ? item->text() : QString();
    }

    // Members are initialised in this order, and the window's constructor is handed the two above
    // it, so the window must stay last; it is then also destroyed first.
    tiklar::SheetRandom random;
    tiklar::testing::RecordedBoxes boxes;
    MainWindow window;
};

// The answer of a student who takes the end element from the other end.
struct StudentAnswer {
    std::string text;
    bool atStake = false;
};
// Needs a task already given, since the explanation is dereferenced. If no "other-end" diagnosis
// is listed, the student answers correctly and nothing is at stake. The cast keeps the low 16
// bits, so 40000 would become -25536.
StudentAnswer OtherEndStudent(const MainWindow& window) {
    const tiklar::TaskState& s = window.task();
    for (const tiklar::Diagnosis& d :
         tiklar::Misreadings(tiklar::StartOf(s, *window.explanation())))
        if (d.code == "other-end")
            return {tiklar::FormatAnswer(static_cast<int16_t>(d.c)), true};
    return {s.expectedAnswer, false};
}

} // namespace

class ProgressWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        scratch_.emplace();
        QVERIFY(scratch_->isValid() && QDir::setCurrent(scratch_->path()));
    }
    void cleanup() {
        // Leave the folder before reset() deletes it, or the process would be left with a removed
        // current directory.
        QDir::setCurrent(QDir::tempPath());
        scratch_.reset();
    }

    void emptyHistorySaysWhatTheWindowWillShow() {
        Trainer t(1);
        QTest::keyClick(&t.window, Qt::Key_F8);
        QVERIFY(t.progress() && t.progress()->isVisible());
        auto* empty = t.find<QLabel>(t.progress(), "lblEmpty");
        QVERIFY(empty->isVisible());
        QVERIFY(empty->text().contains(QStringLiteral("После каждого проверенного ответа")));
        QVERIFY(!t.find<QTableWidget>(t.progress(), "tblFamilies")->isVisible());
        QVERIFY(!t.find<QCheckBox>(t.progress(), "chkAimed")->isChecked());
    }

    // Right, wrong, not a number (asked again, not remembered), right; then
    // the verdict box's «Мои успехи» opens the window on those three.
    void everyCheckedAnswerIsRememberedAndShown() {
        Trainer t(2, {BoxAnswer::Ok, BoxAnswer::Ok, BoxAnswer::Progress});
        t.click("cmdTask");
        t.answer(t.window.task().expectedAnswer);
        t.click("cmdTask");
        const std::string expected = t.window.task().expectedAnswer;
        // One more than the expected number is wrong whatever the task; std::stoi skips leading
        // spaces and accepts a minus.
        t.answer(std::to_string(std::stoi(expected) + 1));
        t.click("cmdTask");
        t.answer("пять");
        t.answer(" +0" + t.window.task().expectedAnswer.substr(expected[0] == '-' ? 0 : 1));
        QVERIFY(t.progress() && t.progress()->isVisible());

        const tiklar::HistoryFileReading read = tiklar::ReadHistoryFile();
        QVERIFY(read);
        QCOMPARE(read.reading.records.size(), std::size_t(3));
        // Records stand in the order of answering, so index 1 is the deliberately wrong one.
        QCOMPARE(read.reading.records[1].right, false);
        QCOMPARE(read.reading.records[0].time, FixedClock().toSecsSinceEpoch());
        // 2 of 3 is 66.67 %, shown rounded to 67.
        QCOMPARE(t.find<QLabel>(t.progress(), "lblSummary")->text(),
                 QStringLiteral("Проверено ответов: 3, из них верных: 2 (67 %)."));
        int answered = 0;
        auto* families = t.find<QTableWidget>(t.progress(), "tblFamilies");
        // Which families the seed draws is not fixed here, so the answered column is summed over
        // the rows.
        for (int row = 0; row < families->rowCount(); ++row)
            answered += t.cell("tblFamilies", row, 1).toInt();
        QCOMPARE(answered, 3);
        // Only the results log and the history are in the folder.
        QCOMPARE(
            QDir(scratch_->path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
            QStringList({QStringLiteral("История ответов.txt"), QStringLiteral("Результаты.txt")}));
    }

    void historyThatCannotBeWrittenIsToldAndTheCheckStillDone() {
        // A directory holding the history file's name keeps a file from being written under it.
        std::filesystem::create_directory(tiklar::kHistoryFileName);
        Trainer t(3);
        t.click("cmdTask");
        t.answer(t.window.task().expectedAnswer);
        QCOMPARE(t.find<QPushButton>(&t.window, "cmdTask")->isEnabled(), true);
        QVERIFY(QFile::exists(QString::fromUtf8(tiklar::kResultsLogName)));
        // The second box is the history warning, after the one for the answer itself.
        QCOMPARE(t.boxes.asked.size(), std::size_t(2));
        QVERIFY(QString::fromStdString(t.boxes.asked[1].text)
                    .startsWith(QStringLiteral("Ответ не записан в историю «Мои успехи»")));
    }

    // Off, the window draws exactly the ordinary tasks; on, it keeps coming
    // back to what a student keeps getting wrong.
    void aimedPracticeFollowsTheCheckBox() {
        {
            Trainer t(11);
            // The same seed must give the same tasks: one extra draw by the window would shift its
            // sequence away from this one.
            tiklar::SheetRandom same(11);
            tiklar::TaskState s;
            for (int n = 0; n < 20; ++n) {
                t.click("cmdTask");
                tiklar::NewTask(s, same);
                QCOMPARE(t.window.task().taskText, s.taskText);
                // Wrong answers build up a history that aimed practice could act on, yet the tasks
                // must stay the ordinary ones.
                t.answer(OtherEndStudent(t.window).text);
            }
        }
        Trainer t(12);
        QTest::keyClick(&t.window, Qt::Key_F8);
        t.find<QCheckBox>(t.progress(), "chkAimed")->click();
        QVERIFY(t.window.aimed());
        bool met = false;
        int tasks = 0, atStake = 0;
        while (tasks < 30) {
            t.click("cmdTask");
            const StudentAnswer a = OtherEndStudent(t.window);
            t.answer(a.text);
            met = met || a.atStake;
            // Counting starts with the first task at stake, which counts itself, so 10 of 30 asks
            // for 9 more among the next 29.
            if (met) {
                ++tasks;
                atStake += a.atStake;
            }
        }
        QVERIFY2(atStake >= 10, qPrintable(QStringLiteral("%1 of 30").arg(atStake)));
    }

private:
    std::optional<QTemporaryDir> scratch_;
};

QTEST_MAIN(ProgressWindowTest)
#include "ProgressWindowTest.moc"
