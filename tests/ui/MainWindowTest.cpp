#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ColourSchemes.h"
#include "DisplayText.h"
#include "ExplanationSteps.h"
#include "ExplanationText.h"
#include "ExplanationWindow.h"
#include "MainWindow.h"
#include "Misreadings.h"
#include "NewTask.h"
#include "QtMessageBoxes.h"
#include "ReadableText.h"
#include "RecordedBoxes.h"
#include "ResultsLog.h"
#include "ScriptedRandom.h"
#include "StepCheck.h"
#include "StepView.h"
#include "TaskExport.h"
#include "TiklarSettings.h"
#include "TrainerTexts.h"
#include "WhenTheBoxOpens.h"

using tiklar::BoxAnswer;
using tiklar::BoxButtons;
using tiklar::MainWindow;

namespace {

// One draw takes 20 values. All zero give kind 1, variant 0 (the condition
// A[i - 1] < A[i]) with indices 0 to 9.
std::vector<double> Draws(int tasks) {
    // Draws(3), the Trainer's default, is 60 zeros: three tasks, each the same as the one before.
    return std::vector<double>(20 * tasks, 0.0);
}

// Kind 1, variant 0 again, on A = 3 1 4 1 5 9 2 6 5 3, so that passes exchange
// elements; then a task of kind 4 on indices 1 to 10.
std::vector<double> ExchangingDrawsThenAnother() {
    // The first ten values settle everything but the elements; the ten pushed below are the
    // elements, which together make the 20 values of one draw.
    std::vector<double> draws(10, 0.0);
    // One unit of an element is a step of 0.05: 3 becomes 0.41 and 9 becomes 0.71. The added 0.01
    // keeps the value off the exact multiple of 0.05, where floating-point rounding could give the
    // neighbouring element.
    for (int value : {3, 1, 4, 1, 5, 9, 2, 6, 5, 3})
        draws.push_back((value + 5) / 20.0 + 0.01);
    // The 20 values already there stay and 20 of 0.5 follow, so the script holds exactly two
    // tasks.
    draws.resize(40, 0.5);
    return draws;
}

// The explanation of task number `task` of draws, built apart from the window.
std::optional<tiklar::Explanation> ExplanationOf(const std::vector<double>& draws, std::size_t task,
                                                 tiklar::TaskState& s) {
    // A source of its own, started from the first value, so that the replay takes nothing from the
    // window's source and does not depend on how far that has got.
    tiklar::testing::ScriptedRandom random(draws);
    tiklar::ExplanationTrace trace;
    // Earlier tasks have to be drawn too, because they use up values: for task 1 the loop runs
    // twice and the second draw starts at value 20. On return s holds the last task drawn, which
    // callers read for its expected answer.
    for (std::size_t drawn = 0; drawn <= task; ++drawn)
        tiklar::NewTask(s, random, &trace);
    // The result may be empty, so callers test it or take it with value(), which throws when there
    // is none.
    return trace.Explain(s, s.langIndex);
}

// The explanation the window should show for that task, with the answer the
// user typed.
QString ExpectedExplanation(const std::vector<double>& draws, std::size_t task,
                            const std::string& userAnswer) {
    tiklar::TaskState s;
    // This call fills s, so the comparison with s.expectedAnswer below has to come after it.
    const std::optional<tiklar::Explanation> e = ExplanationOf(draws, task, s);
    // A text the window would not show, so a missing explanation fails the caller's comparison
    // with a readable message and an empty optional is not dereferenced.
    if (!e)
        return QStringLiteral("(no explanation)");
    // The strings are compared exactly, so the caller passes the answer in the form the window
    // keeps it: " 5" for a typed 5, but "-2" for a typed -2.
    const tiklar::CheckedAnswer answer{userAnswer, userAnswer == s.expectedAnswer};
    return QString::fromStdString(ExplanationText(*e, tiklar::ExplanationForm::Full, &answer));
}

// The lines of the results log in the current directory, for counting entries.
QStringList LogLines() {
    QFile log(QString::fromUtf8(tiklar::kResultsLogName));
    // A log that does not exist counts as one without lines.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // Latin-1 turns each byte into one character, which is enough to find the line ends but does
    // not make Cyrillic text readable. The last CR LF would leave an empty piece behind it, which
    // is skipped: two ended lines give two entries, not three.
    return QString::fromLatin1(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The 09:30:15 here is the time the explanation titles are checked against. It does not advance,
// so two tasks drawn in one test carry the same time.
QDateTime FixedClock() {
    return {QDate(2024, 5, 17), QTime(9, 30, 15)};
}

// A plus marks an enabled control and a minus a disabled one. The names stand in the order in
// which Trainer::states() lists them, since the whole strings are compared; a control added to one
// has to be added to all three.
const char* const kIdle = "cmdTask+ cmbLPr+ cmdAnswer- cmdFile- txtAnswer+ cmdAbout+";
// Four of the six controls change between the two states; the answer field and the about button
// are enabled in both.
const char* const kTaskOpen = "cmdTask- cmbLPr- cmdAnswer+ cmdFile+ txtAnswer+ cmdAbout+";

// The window as the user meets it, with scripted draws and message boxes.
struct Trainer {
    // `answers` are the replies to the message boxes in the order they are asked; `draws` has to
    // hold 20 values for each task the test will draw.
    explicit Trainer(std::vector<BoxAnswer> answers = {}, std::vector<double> draws = Draws(3))
        : random(std::move(draws)), boxes(std::move(answers)),
          window(random, boxes, QLocale(QLocale::Russian, QLocale::Russia), &FixedClock) {
        // Shown at once, since the tests go on to check visibility, focus and painted pixels.
        window.show();
    }

    // A missing or misnamed control ends the whole test program with its name, so callers use the
    // result without a null check.
    template <typename Control> Control* find(const char* name) {
        auto* control = window.findChild<Control*>(QString::fromLatin1(name));
        if (!control)
            qFatal("the window has no control %s", name);
        return control;
    }
    QLabel* lblTask() { return find<QLabel>("lblTask"); }
    // The explanation window, once a "Разбор" has opened it.
    tiklar::ExplanationWindow* explanation() {
        // The explanation is a window of its own but still a child object of the main window, so
        // the search finds it. Until the first explanation is opened the result is null.
        return window.findChild<tiklar::ExplanationWindow*>();
    }
    // Needs an explanation that has been opened, as the pointer from explanation() is used
    // unchecked.
    QPlainTextEdit* explanationTable() {
        return explanation()->findChild<QPlainTextEdit*>(QStringLiteral("txtExplanation"));
    }
    QString explanationText() { return explanationTable()->toPlainText(); }
    QComboBox* cmbLPr() { return find<QComboBox>("cmbLPr"); }
    QLineEdit* txtAnswer() { return find<QLineEdit>("txtAnswer"); }
    QPushButton* button(const char* name) { return find<QPushButton>(name); }
    // The action of the button has run to its end when this returns, message boxes included. On a
    // disabled button the click has no effect, which some tests rely on.
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    // Which controls are enabled, in the form of kIdle and kTaskOpen.
    QString states() {
        // One string for all six controls lets a single comparison show the whole state when it
        // fails.
        QStringList shown;
        for (const char* name :
             {"cmdTask", "cmbLPr", "cmdAnswer", "cmdFile", "txtAnswer", "cmdAbout"})
            shown << QString::fromLatin1(name) +
                         (find<QWidget>(name)->isEnabled() ? QLatin1Char('+') : QLatin1Char('-'));
        return shown.join(QLatin1Char(' '));
    }

    // Declared before the window because the window is built with references to both; members are
    // destroyed in reverse order, so the window goes first and does not outlive them.
    tiklar::testing::ScriptedRandom random;
    tiklar::testing::RecordedBoxes boxes;
    MainWindow window;
};

// The control that holds the focus, by name; the line edit of the language box
// counts as the box.
QString FocusName() {
    // Climbs from the focused widget to the nearest one with a name, since the inner parts of a
    // compound control may have none.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (!widget->objectName().isEmpty())
            return widget->objectName();
    // With no focus at all the caller's comparison fails on this word instead of the test
    // crashing.
    return QStringLiteral("(none)");
}

// Moves downwards only: from 0 to 4 it presses Down four times, and for an index at or above the
// current entry it presses nothing.
void ChooseLanguageByArrowKeys(QComboBox* box, int index) {
    box->setFocus();
    for (int step = box->currentIndex(); step < index; ++step)
        QTest::keyClick(box, Qt::Key_Down);
}

// Chooses an entry with the mouse, as the user would, so that the popup's own selection path is
// used and not setCurrentIndex.
void ChooseLanguageFromTheList(QComboBox* box, int index) {
    box->showPopup();
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    // The list ignores a release that comes too soon after it opened.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // visualRect answers in the coordinates of the list's viewport, so the click below has to go
    // to the viewport and not to the list itself.
    const QRect item = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    // The popup closes from the event loop; waiting for that lets the caller read the finished
    // choice.
    QTRY_VERIFY(!list->isVisible());
}

// How well the frame of the task, as drawn, stands out from the task's
// background and from the window around it: the lesser of the two.
double FrameContrast(QLabel& task) {
    // Works on the painted label, so a frame drawn in an unexpected colour is caught even when the
    // palette looks right.
    const QImage shown = task.grab().toImage();
    // Column 0 lies on the left edge of the frame, and half the height keeps clear of the corners
    // and of the top and bottom edges.
    const QColor frame = shown.pixelColor(0, shown.height() / 2);
    const QPalette& palette = task.palette();
    return std::min(tiklar::ContrastRatio(frame, palette.color(task.backgroundRole())),
                    tiklar::ContrastRatio(frame, palette.color(QPalette::Window)));
}

// How well the text of a widget stands out from its background.
double TextContrast(const QWidget& widget) {
    // Reads the colours through the roles the widget really uses, so a label given other roles is
    // measured by those and not by the usual window text on window colours.
    const QPalette& palette = widget.palette();
    return tiklar::ContrastRatio(palette.color(widget.foregroundRole()),
                                 palette.color(widget.backgroundRole()));
}

// The application's palette for as long as the object lives.
class SchemeInUse {
public:
    // The old palette is saved in the initialiser, before the body replaces it.
    explicit SchemeInUse(const QPalette& palette) : previous_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    // Runs as well when a failed check returns early from the test, so a dark scheme does not leak
    // into the tests after it.
    ~SchemeInUse() { QApplication::setPalette(previous_); }
    // A copy would restore the palette a second time, at a moment of its own.
    SchemeInUse(const SchemeInUse&) = delete;
    SchemeInUse& operator=(const SchemeInUse&) = delete;

private:
    QPalette previous_;
};

// The part of its text that the language box shows: from the character
// position at the left edge of its field to the one at the right edge. The
// field settles how far it scrolls when it paints.
QString ShownText(QComboBox* box) {
    // Needs an editable box, as lineEdit() is null for any other.
    QLineEdit* field = box->lineEdit();
    field->repaint();
    const int middle = field->height() / 2;
    // A name shown whole gives 0 here and its length below, so for "Pascal" the result is
    // characters 0 to 6. Had the field scrolled by two letters, the result would begin with
    // "scal".
    const int first = field->cursorPositionAt(QPoint(0, middle));
    const int last = field->cursorPositionAt(QPoint(field->width() - 1, middle));
    return field->text().mid(first, last - first);
}

// Title and Text read the recorded UTF-8 as it was passed, carriage returns included, which is why
// expected texts in the tests contain "\r".
QString Title(const tiklar::testing::RecordedBoxes::Box& box) {
    return QString::fromStdString(box.title);
}
QString Text(const tiklar::testing::RecordedBoxes::Box& box) {
    return QString::fromStdString(box.text);
}

// Another writer in the middle of writing name: its temporary file, locked.
class HeldByAnotherWriter {
public:
    // Without `temp` the name is "~" followed by the file's own name; the results log needs its
    // temporary name given. O_EXCL makes the open fail if such a file is already there, so the
    // object knows it made the file itself. flock belongs to the open file and not to the process,
    // so the window's attempt in this same process conflicts with it as one from another program
    // would.
    explicit HeldByAnotherWriter(const char* name, const char* temp = nullptr)
        : temp_(temp ? std::string(temp) : std::string("~") + name),
          fd_(::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644)) {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0)
            qFatal("cannot hold %s", temp_.c_str());
    }
    // Releases the file when a test returns early; after an explicit Finish() it does nothing.
    ~HeldByAnotherWriter() { Finish(); }
    // Done, as a writer that removes its copy.
    void Finish() {
        // Makes a second call harmless. Below, the name is removed while the lock is still held,
        // so whoever gets the lock next finds the copy already gone.
        if (fd_ < 0)
            return;
        ::unlink(temp_.c_str());
        ::close(fd_);
        // Marks the writer as done. Otherwise the destructor would remove a file of that name made
        // by someone else since, and close a descriptor number that may have been reused.
        fd_ = -1;
    }

private:
    // Has to stay above fd_: members are initialised in this order, and opening the file uses the
    // name.
    std::string temp_;
    int fd_;
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The answer check and the export write their files into the current directory.
    void initTestCase() { QVERIFY(scratch_.isValid() && QDir::setCurrent(scratch_.path())); }

    // Another program (a running tiklar-sheet) holds the tasks file: the export
    // waits with a busy cursor, after a second a note says why, and once the
    // other is done the entry is written and the note and the cursor are gone.
    void exportWaitingForAnotherWriterShowsABusyNoteThenWrites() {
        // Without a file left by another test, a size above zero at the end proves that this
        // export wrote it.
        QFile::remove(QString::fromUtf8(tiklar::kTasksFileName));
        HeldByAnotherWriter other(tiklar::kTasksFileName);
        // The single Yes answers the one question of the export.
        Trainer t({BoxAnswer::Yes});
        t.click("cmdTask");
        QString note;
        bool busyCursor = false;
        // The export blocks inside the click below, so everything to be seen during the wait has
        // to be read from a timer. It can fire because the waiting window keeps handling events,
        // and 1300 ms is 300 ms after the note is due.
        QTimer::singleShot(1300, [&] {
            // An empty note means the label did not exist, "(hidden)" that it existed unseen; the
            // two failures look different in the comparison.
            if (auto* label = t.window.findChild<QLabel*>(QStringLiteral("lblWaiting")))
                note = label->isVisible() ? label->text() : QStringLiteral("(hidden)");
            busyCursor = QApplication::overrideCursor() &&
                         QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            // Comes after the readings, as the export is free to go on from here and clears away
            // the note and the cursor.
            other.Finish();
        });
        // Returns once the export is over, by which time the timer has filled both variables.
        t.click("cmdFile");
        QCOMPARE(note, QStringLiteral("Файл \"Задания Тиклар - Vuvovoroz azavurod.txt\" сейчас "
                                      "записывает другая программа. Тренажёр подождёт, пока она "
                                      "закончит."));
        QVERIFY(busyCursor);
        QCOMPARE(t.states(), QString::fromLatin1(kIdle));
        // One box is the export question, so no message about a failure came after it.
        QCOMPARE(t.boxes.asked.size(), std::size_t(1));
        // The size of a file that does not exist is 0, so this covers both existence and content.
        QVERIFY(QFile(QString::fromUtf8(tiklar::kTasksFileName)).size() > 0);
        // The label has to be gone from the window and not merely hidden, as findChild finds
        // hidden ones too.
        QVERIFY(!t.window.findChild<QLabel*>(QStringLiteral("lblWaiting")));
        QVERIFY(!QApplication::overrideCursor());
    }

    // An answer check that waits past the limit gives up: the log stays as it
    // was, the message says why, and the window takes input again.
    void checkWaitingPastTheLimitLeavesTheLogAndSaysWhy() {
        // Starts without a log, so that "left as it was" can be checked below as "still not
        // there".
        QFile::remove(QString::fromUtf8(tiklar::kResultsLogName));
        // Held for the whole test: nothing calls Finish(), and the object is destroyed after the
        // trainer declared below it.
        HeldByAnotherWriter other(tiklar::kResultsLogName, tiklar::kResultsTempName);
        Trainer t;
        // Shortens the wait so that the test gives up after 300 ms instead of the window's usual
        // limit.
        t.window.setWaitLimit(std::chrono::milliseconds(300));
        t.click("cmdTask");
        QTest::keyClicks(t.txtAnswer(), QStringLiteral("5"));
        t.click("cmdAnswer");
        // The message about the log is the second box, index 1; the check's own box comes before
        // it.
        QCOMPARE(t.boxes.asked.size(), std::size_t(2));
        QCOMPARE(Text(t.boxes.asked[1]),
                 QStringLiteral("Результат не сохранён в файл \"Результаты.txt\".\rПрежние записи "
                                "файла не изменены. Файл \"Результаты.txt\" всё ещё записывает "
                                "другая программа."));
        QVERIFY(!QFile::exists(QString::fromUtf8(tiklar::kResultsLogName)));
        // The check closes the task even though its result could not be saved.
        QCOMPARE(t.states(), QString::fromLatin1(kIdle));
        QVERIFY(!QApplication::overrideCursor());
    }

    void startsIdleWithPascalChosen() {
        Trainer t;
        QCOMPARE(t.states(), QString::fromLatin1(kIdle));
        QCOMPARE(t.window.windowTitle(), QStringLiteral("Тиклар - Vuvovoroz azavurod"));
        // Equal minimum and maximum sizes are what keeps the user from resizing the window.
        QCOMPARE(t.window.minimumSize(), QSize(624, 291));
        QCOMPARE(t.window.maximumSize(), QSize(624, 291));
        QVERIFY(t.window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!t.window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

        // The order matters, not just the names: the position of an entry is the langIndex of the
        // task, so Python is 4.
        QStringList entries;
        for (int index = 0; index < t.cmbLPr()->count(); ++index)
            entries << t.cmbLPr()->itemText(index);
        QCOMPARE(entries.join(u'|'), QStringLiteral("Pascal|Алгоритмический|Basic|C++|Python"));
        QCOMPARE(t.cmbLPr()->currentText(), QStringLiteral("Pascal"));
        QCOMPARE(int(t.window.task().langIndex), 0);
        QCOMPARE(t.lblTask()->text(), QString());
        QCOMPARE(t.txtAnswer()->text(), QString());
        // This is the font asked for, which need not be installed; everyCaptionFitsItsControl
        // looks at the one really drawn.
        QCOMPARE(t.lblTask()->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(t.lblTask()->font().pointSizeF(), 9.6);
    }

    // Task texts contain "<" and ">", and end their lines with CR.
    void newTaskShowsItsTextAsPlainTextAndOpensTheTask() {
        Trainer t;
        // Typed before there is a task, to show at the end that drawing one leaves the answer
        // field alone.
        QTest::keyClicks(t.txtAnswer(), QStringLiteral("12"));
        t.click("cmdTask");

        const QString taskText = QString::fromStdString(t.window.task().taskText);
        const QString shown = t.lblTask()->text();
        // DisplayText gives the label line feeds where the task has carriage returns; the two
        // checks below look at the result directly, so an error inside DisplayText is not hidden
        // by using it on both sides.
        QCOMPARE(shown, tiklar::DisplayText(taskText));
        // With automatic detection a "<" in a program fragment could be taken for the start of a
        // tag and part of the task would vanish.
        QCOMPARE(t.lblTask()->textFormat(), Qt::PlainText);
        QVERIFY2(shown.contains(u'<') && !shown.contains(u'\r'), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Pascal):\n")), qPrintable(shown));
        QCOMPARE(t.states(), QString::fromLatin1(kTaskOpen));
        QCOMPARE(t.txtAnswer()->text(), QStringLiteral("12"));
    }

    // The task label keeps the highlighted-text background, in a dark scheme
    // near-white, so its text must not take the scheme's near-white text colour,
    // and its frame must not vanish against the dark window.
    void taskStandsOutFromItsBackground_data() {
        // Each row begins in one scheme and changes to the other while the window is open, so both
        // the colours chosen at the start and those chosen on a change are covered in both
        // directions.
        QTest::addColumn<QPalette>("atStart");
        QTest::addColumn<QPalette>("switchedTo");
        QTest::newRow("light, then dark")
            << tiklar::testing::LightScheme() << tiklar::testing::DarkScheme();
        QTest::newRow("dark, then light")
            << tiklar::testing::DarkScheme() << tiklar::testing::LightScheme();
    }
    void taskStandsOutFromItsBackground() {
        QFETCH(QPalette, atStart);
        QFETCH(QPalette, switchedTo);
        // Before the trainer, so that the window is built under this palette, and so that the old
        // palette comes back after the window is gone.
        SchemeInUse scheme(atStart);
        Trainer t;
        t.click("cmdTask");
        // Fixes the role that TextContrast and FrameContrast read the background from.
        QCOMPARE(t.lblTask()->backgroundRole(), QPalette::HighlightedText);
        QVERIFY2(TextContrast(*t.lblTask()) >= tiklar::kReadableContrast,
                 qPrintable(QString::number(TextContrast(*t.lblTask()))));
        QVERIFY2(FrameContrast(*t.lblTask()) >= tiklar::kVisibleFrameContrast,
                 qPrintable(QString::number(FrameContrast(*t.lblTask()))));

        // A change while the window is on the screen: colours worked out once at construction
        // would fail below.
        QApplication::setPalette(switchedTo);
        // Qt hands the new palette to the widgets from the event loop.
        QTRY_COMPARE(t.lblTask()->palette().color(QPalette::HighlightedText),
                     switchedTo.color(QPalette::HighlightedText));
        // Measured again only after the new palette has arrived; earlier it would be the old
        // scheme passing twice.
        QVERIFY2(TextContrast(*t.lblTask()) >= tiklar::kReadableContrast,
                 qPrintable(QString::number(TextContrast(*t.lblTask()))));
        QVERIFY2(FrameContrast(*t.lblTask()) >= tiklar::kVisibleFrameContrast,
                 qPrintable(QString::number(FrameContrast(*t.lblTask()))));
    }

    // The field shows the name whole, from its first letter, in Idle and with
    // the task open, and also after Tab has passed through the box or the name
    // was typed (a typed text longer than the field is cut at its end).
    void chosenLanguageIsShownFromItsFirstLetter_data() {
        // fewestShown is the length of the name, 15 for the longest, so at least that many
        // characters have to be visible.
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("fewestShown");
        QTest::newRow("Pascal") << 0 << 6;
        QTest::newRow("Алгоритмический") << 1 << 15;
        QTest::newRow("Basic") << 2 << 5;
        QTest::newRow("C++") << 3 << 3;
        QTest::newRow("Python") << 4 << 6;
    }
    void chosenLanguageIsShownFromItsFirstLetter() {
        QFETCH(int, index);
        QFETCH(int, fewestShown);
        Trainer t;
        // Keys are sent to QApplication::focusWidget(), which is null until the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&t.window));
        ChooseLanguageByArrowKeys(t.cmbLPr(), index);
        const QString name = t.cmbLPr()->itemText(index);
        // Used at each stage; `when` tells in the failure which of them cut the name.
        auto check = [&](const char* when) {
            const QString shown = ShownText(t.cmbLPr());
            // Both halves are needed: an empty or shortened text still passes startsWith, and a
            // text scrolled off its first letter could still be long.
            QVERIFY2(name.startsWith(shown) && shown.size() >= fewestShown,
                     qPrintable(QStringLiteral("%1: \"%2\" of \"%3\"").arg(when, shown, name)));
        };
        check("chosen");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        check("Tab onwards");
        // Given focus by Tab, the field selects its whole text and puts the cursor at the end,
        // which can scroll a long name to its tail.
        t.cmbLPr()->setFocus(Qt::TabFocusReason);
        check("Tab into the box");
        // keyClicks takes Latin letters only.
        for (QChar letter : name)
            QTest::sendKeyEvent(QTest::Click, t.cmbLPr()->lineEdit(), Qt::Key_unknown,
                                QString(letter), Qt::NoModifier);
        // The selection left by Tab is replaced by the typed letters; had they been added to the
        // old text, the field would hold the name twice.
        QCOMPARE(t.cmbLPr()->currentText(), name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        check("typed, then Tab onwards");
        // Drawing a task disables the box, the last state in which the name has to be readable.
        t.click("cmdTask");
        check("task open");
    }

    // Measured with the metrics of the font each control really draws in: the
    // window's stand-in for its small font is narrow enough for every caption
    // of the fixed layout, and the language field shows every name whole.
    void everyCaptionFitsItsControl() {
        Trainer t;
        QVERIFY(QTest::qWaitForWindowExposed(&t.window));
        // Collects all the misfits, so one run reports every caption that has to change and not
        // just the first.
        QStringList cut;
        // `room` is the width in pixels the control leaves for its text; a caption exactly that
        // wide still fits.
        auto measure = [&](const QWidget& control, const QString& text, int room) {
            const int width = control.fontMetrics().horizontalAdvance(text);
            if (width > room)
                cut << QStringLiteral("%1 \"%2\": %3 px in %4 (%5)")
                           .arg(control.objectName(), text)
                           .arg(width)
                           .arg(room)
                           .arg(QFontInfo(control.font()).family());
        };
        for (const char* name : {"lblLPr", "lblAnswer"}) {
            const QLabel* label = t.find<QLabel>(name);
            measure(*label, label->text(), label->contentsRect().width());
        }
        // A button's style takes part of its width for borders and margins, so the room is asked
        // from the style and not taken from the button's size.
        for (const char* name : {"cmdTask", "cmdFile", "cmdAnswer", "cmdAbout"}) {
            const QPushButton* button = t.button(name);
            QStyleOptionButton option;
            // Copies the state, rectangle and font metrics of the widget but not its caption,
            // which is set separately below.
            option.initFrom(button);
            option.text = button->text();
            const QRect contents =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            measure(*button, button->text(), contents.width());
        }
        // The field's own margins are not known here, so the names are tested by what is really
        // shown and not by their width.
        for (int index = 0; index < t.cmbLPr()->count(); ++index) {
            t.cmbLPr()->setCurrentIndex(index);
            const QString name = t.cmbLPr()->itemText(index);
            const QString shown = ShownText(t.cmbLPr());
            if (shown != name)
                cut << QStringLiteral("cmbLPr \"%1\" shows \"%2\"").arg(name, shown);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    void openTaskLocksLanguageAndNewTask() {
        Trainer t;
        t.click("cmdTask");
        const QString shown = t.lblTask()->text();
        // The number of random values used so far. A task drawn by mistake would raise it even if
        // its text came out the same, as it does with the all-zero draws.
        const std::size_t taken = t.random.taken;

        // Both inputs go to disabled controls, and the checks below show that neither got through.
        t.click("cmdTask");
        QTest::keyClick(t.cmbLPr(), Qt::Key_Down);
        QCOMPARE(t.random.taken, taken);
        QCOMPARE(t.lblTask()->text(), shown);
        QCOMPARE(int(t.window.task().langIndex), 0);
        QCOMPARE(t.cmbLPr()->currentIndex(), 0);
        QCOMPARE(t.states(), QString::fromLatin1(kTaskOpen));
    }

    void languageChoiceAppliesToTheNextTaskOnly_data() {
        // Keys and mouse reach the box by different routes, and each has to change the language of
        // the next task.
        QTest::addColumn<bool>("byArrowKeys");
        QTest::newRow("arrow keys") << true;
        QTest::newRow("click in the list") << false;
    }
    void languageChoiceAppliesToTheNextTaskOnly() {
        QFETCH(bool, byArrowKeys);
        Trainer t;
        // A Pascal task is drawn and closed first, so that there is a shown text that the change
        // of language could wrongly alter.
        t.click("cmdTask");
        QTest::keyClicks(t.txtAnswer(), QStringLiteral("0"));
        t.click("cmdAnswer");
        QCOMPARE(t.states(), QString::fromLatin1(kIdle));
        const QString pascalTask = t.lblTask()->text();

        if (byArrowKeys)
            ChooseLanguageByArrowKeys(t.cmbLPr(), 4);
        else
            ChooseLanguageFromTheList(t.cmbLPr(), 4);
        // The choice reaches the task's state at once, while the text on the label, compared
        // below, waits for the next draw.
        QCOMPARE(int(t.window.task().langIndex), 4);
        QCOMPARE(t.cmbLPr()->currentText(), QStringLiteral("Python"));
        QCOMPARE(t.lblTask()->text(), pascalTask);

        t.click("cmdTask");
        QVERIFY2(t.lblTask()->text().contains(QStringLiteral("Python):\n")),
                 qPrintable(t.lblTask()->text()));
    }

    // The first export question repeats the shown text, whatever the language.
    void typingIntoTheLanguageBoxChangesOnlyTheShownText() {
        // Cancel ends the export at its first question, which leaves the task open for the last
        // check.
        Trainer t({BoxAnswer::Cancel});
        QLineEdit* edit = t.cmbLPr()->lineEdit();
        // Selected first so that the typed name replaces "Pascal" instead of being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Python"));
        // Enter and then the loss of focus are the two moments when an editable box could add the
        // text as an entry or select the one that matches.
        QTest::keyClick(edit, Qt::Key_Return);
        t.txtAnswer()->setFocus();

        // Still five entries, so the typed name was not inserted.
        QCOMPARE(t.cmbLPr()->count(), 5);
        QCOMPARE(t.cmbLPr()->currentText(), QStringLiteral("Python"));
        // The box reads Python but the language is still Pascal: the index follows a choice in the
        // list, not the text in the field.
        QCOMPARE(int(t.window.task().langIndex), 0);
        t.click("cmdTask");
        QVERIFY2(t.lblTask()->text().contains(QStringLiteral("Pascal):\n")),
                 qPrintable(t.lblTask()->text()));

        t.click("cmdFile");
        QCOMPARE(t.boxes.asked.size(), std::size_t(1));
        // The question takes the language from the box's text, so it says Python about a task that
        // was written in Pascal.
        QVERIFY2(Text(t.boxes.asked[0]).endsWith(u"языка Python?"), t.boxes.asked[0].text.c_str());
        QCOMPARE(t.states(), QString::fromLatin1(kTaskOpen));
    }

    // Enter in the answer box checks nothing: no button is the default one.
    void onlyACheckedAnswerClosesTheTask() {
        Trainer t;
        t.click("cmdTask");
        QTest::keyClicks(t.txtAnswer(), QStringLiteral("seven"));
        QTest::keyClick(t.txtAnswer(), Qt::Key_Return);
        QVERIFY(t.boxes.asked.empty());

        // A refused answer stays in the field for correction, and the task stays open.
        t.click("cmdAnswer");
        QCOMPARE(t.boxes.asked.size(), std::size_t(1));
        QCOMPARE(Title(t.boxes.asked[0]), QStringLiteral("Ошибка!"));
        QCOMPARE(t.states(), QString::fromLatin1(kTaskOpen));
        QCOMPARE(t.txtAnswer()->text(), QStringLiteral("seven"));

        t.txtAnswer()->clear();
        // The same button with an empty field gives a message of its own, again without closing
        // the task.
        t.click("cmdAnswer");
        QCOMPARE(Text(t.boxes.asked.back()), QStringLiteral("Не введен ответ"));
        QCOMPARE(t.states(), QString::fromLatin1(kTaskOpen));

        // Spaces around the number are accepted, so this is the first of the three answers that
        // gets checked.
        QTest::keyClicks(t.txtAnswer(), QStringLiteral(" 7 "));
        t.click("cmdAnswer");
        QCOMPARE(Title(t.boxes.asked.back()), QStringLiteral("Проверка ответа"));
        QCOMPARE(t.states(), QString::fromLatin1(kIdle));
        // The answer is cleared after the check, but the task's text stays on view until the next
        // one is drawn.
        QCOMPARE(t.txtAnswer()->text(), QString());
        QVERIFY(!t.lblTask()->text().isEmpty());
    }

    void onlyAWrittenExportClosesTheTask() {
        QFile::remove(QString::fromUtf8(tiklar::kTasksFileName));
        // Four answers serve three clicks: Cancel ends the first export at once, No leads the
        // second to another question that is refused too, and Yes lets the third write.
        Trainer t({BoxAnswer::Cancel, BoxAnswer::No, BoxAnswer::No, BoxAnswer::Yes});
        t.click("cmdTask");
        // The text names the refusal in a failure message; the replies themselves come from the
        // list above.
        for (const char* declined : {"Cancel", "No, No"}) {
            t.click("cmdFile");
            QVERIFY2(t.states() == QString::fromLatin1(kTaskOpen), declined);
            // A refused export must not leave even an empty file.
            QVERIFY2(!QFile::exists(QString::fromUtf8(tiklar::kTasksFileName)), declined);
        }
        t.click("cmdFile");
        QCOMPARE(t.states(), QString::fromLatin1(kIdle));
        QVERIFY(QFile::exists(QString::fromUtf8(tiklar::kTasksFileName)));
    }

    void aboutBoxShowsItsLinesInEitherState() {
        // The box receives its lines separated by "\r", and the address and credit lines come from
        // the same macros as the program's texts.
        const QString expected =
            QStringLiteral("Программа \"Тиклар - Vuvovoroz azavurod\"\r"
                           "предназначена для выполнения тренировочных\r"
                           "упражнений по соответствующему (№19) заданию\r"
                           "ЕГЭ по информатике.\r"
                           "Другие типы заданий можно найти на сайте:\r" TIKLAR_WEB_ADDRESS
                           "\r\r" TIKLAR_CREDIT_LINE1 "\r" TIKLAR_CREDIT_LINE2);
        Trainer t;
        for (const char* state : {kIdle, kTaskOpen}) {
            // Makes index 0 the box of this pass.
            t.boxes.asked.clear();
            t.click("cmdAbout");
            QCOMPARE(t.boxes.asked.size(), std::size_t(1));
            QCOMPARE(Title(t.boxes.asked[0]), QStringLiteral("О программе"));
            QCOMPARE(Text(t.boxes.asked[0]), expected);
            QVERIFY(t.boxes.asked[0].buttons == BoxButtons::Ok);
            QCOMPARE(t.states(), QString::fromLatin1(state));
            // Opens the task for the second pass. At the end of that pass the button is disabled
            // and the click does nothing.
            t.click("cmdTask");
        }
    }

    // Tab skips the labels and whatever is disabled.
    void tabMovesThroughTheEnabledControls_data() {
        QTest::addColumn<bool>("taskOpen");
        QTest::addColumn<QString>("visited");
        // Four Tabs visit five names. Four controls are enabled in either state, so the last Tab
        // has to return to the first name, which also shows that nothing was skipped.
        QTest::newRow("Idle") << false << "txtAnswer cmdTask cmdAbout cmbLPr txtAnswer";
        QTest::newRow("Task open") << true << "txtAnswer cmdAnswer cmdAbout cmdFile txtAnswer";
    }
    void tabMovesThroughTheEnabledControls() {
        QFETCH(bool, taskOpen);
        QFETCH(QString, visited);
        Trainer t;
        QVERIFY(QTest::qWaitForWindowActive(&t.window));
        // The click may leave the focus elsewhere, so it is put into the answer field, where both
        // rows start.
        if (taskOpen) {
            t.button("cmdTask")->click();
            t.txtAnswer()->setFocus();
        }
        // The list starts with the control focused before any Tab, which checks the starting place
        // too.
        QStringList order{FocusName()};
        for (int step = 0; step < 4; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << FocusName();
        }
        QCOMPARE(order.join(u' '), visited);
    }

    // Keys only, pressed where the focus is: the student types the answer right
    // after a new task, and Space after a check or an export draws the next one.
    void focusGoesWhereTheStudentGoesOn_data() {
        QTest::addColumn<QString>("closedBy");
        QTest::addColumn<int>("tabsToTheButton");
        // The counts follow the Tab order with a task open: from the answer field one Tab reaches
        // cmdAnswer, two cmdAbout and three cmdFile.
        QTest::newRow("check") << "cmdAnswer" << 1;
        QTest::newRow("export") << "cmdFile" << 3;
    }
    void focusGoesWhereTheStudentGoesOn() {
        QFETCH(QString, closedBy);
        QFETCH(int, tabsToTheButton);
        Trainer t({BoxAnswer::Yes});
        QVERIFY(QTest::qWaitForWindowActive(&t.window));
        // The first focus is in the answer field, and one Tab leads from there to the new-task
        // button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(FocusName(), QStringLiteral("cmdTask"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(t.states(), QString::fromLatin1(kTaskOpen));
        QCOMPARE(FocusName(), QStringLiteral("txtAnswer"));

        // An empty answer is not checked: the student types it in the same box.
        t.click("cmdAnswer");
        // The mouse click on the button must not keep the focus there once the message is closed.
        QCOMPARE(FocusName(), QStringLiteral("txtAnswer"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        QCOMPARE(t.txtAnswer()->text(), QStringLiteral("7"));

        for (int tab = 0; tab < tabsToTheButton; ++tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(FocusName(), closedBy);
        // Space presses the focused button, which closing the task then disables, so the window
        // has to move the focus on itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(t.states(), QString::fromLatin1(kIdle));
        QCOMPARE(FocusName(), QStringLiteral("cmdTask"));
        // Space once more without a Tab in between: check or export, then the next task, needs no
        // search for the button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(t.states(), QString::fromLatin1(kTaskOpen));
        QCOMPARE(FocusName(), QStringLiteral("txtAnswer"));
    }

    // Through the real verdict box: whoever ignores "Разбор" sees the check of
    // old, and "Разбор" does the same check and then explains that task.
    void verdictBoxOffersTheExplanationBesideOk_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("explained");
        QTest::newRow("OK") << QStringLiteral("ОК") << false;
        QTest::newRow("Enter") << QStringLiteral("Enter") << false;
        QTest::newRow("Escape") << QStringLiteral("Escape") << false;
        QTest::newRow("Разбор") << QStringLiteral("Разбор") << true;
    }
    void verdictBoxOffersTheExplanationBesideOk() {
        QFETCH(QString, press);
        QFETCH(bool, explained);
        QFile::remove(QString::fromUtf8(tiklar::kResultsLogName));
        tiklar::testing::ScriptedRandom random(ExchangingDrawsThenAnother());
        tiklar::QtMessageBoxes boxes;
        MainWindow window(random, boxes, QLocale(QLocale::Russian, QLocale::Russia), &FixedClock);
        boxes.SetOwner(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdTask")),
                          Qt::LeftButton);
        auto* txtAnswer = window.findChild<QLineEdit*>(QStringLiteral("txtAnswer"));
        QTest::keyClicks(txtAnswer, QStringLiteral("5"));

        QString title;
        QString text;
        QStringList captions;
        bool focusInTheBox = true;
        tiklar::testing::WhenTheBoxOpens([&](QMessageBox& box) {
            title = box.windowTitle();
            text = box.text();
            for (QAbstractButton* button : box.buttons())
                captions << button->text();
            if (press == QLatin1String("Enter") || press == QLatin1String("Escape")) {
                focusInTheBox = tiklar::testing::PressWhereTheFocusIs(
                    box, press == QLatin1String("Enter") ? Qt::Key_Return : Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* button : box.buttons())
                if (button->text() == press)
                    button->click();
        });
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdAnswer")),
                          Qt::LeftButton);

        QVERIFY2(focusInTheBox, "the key went to the box, not to its focused button");
        QCOMPARE(title, QStringLiteral("Проверка ответа"));
        QCOMPARE(text, QStringLiteral("Вы ответили неправильно, правильный ответ: ") +
                           QString::fromStdString(window.task().expectedAnswer));
        captions.sort();
        QCOMPARE(captions.join(u' '), QStringLiteral("Мои успехи ОК Разбор"));
        QCOMPARE(LogLines().size(), 1);
        QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("cmdTask"))->isEnabled(), true);
        QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("cmdAnswer"))->isEnabled(), false);
        QCOMPARE(txtAnswer->text(), QString());

        auto* explanation = window.findChild<tiklar::ExplanationWindow*>();
        QCOMPARE(explanation && explanation->isVisible(), explained);
        if (!explained)
            return;
        QVERIFY(explanation->isWindow());
        QVERIFY(!explanation->isModal());
        QCOMPARE(explanation->windowTitle(),
                 QStringLiteral("Разбор задания, выданного в 09:30:15"));
        const QString shown =
            explanation->findChild<QPlainTextEdit*>(QStringLiteral("txtExplanation"))
                ->toPlainText();
        QCOMPARE(shown, ExpectedExplanation(ExchangingDrawsThenAnother(), 0, " 5"));
        // Plain text: the condition keeps its "<", the verdict follows the result.
        QVERIFY2(shown.contains(QStringLiteral("if A[i - 1] < A[i] then")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Ваш ответ: 5, ответ неправильный")),
                 qPrintable(shown));
    }

    // The explanation stays with its task while the next one is drawn; the next
    // "Разбор" shows its own task in the same window.
    void explanationKeepsItsTaskUntilTheNextExplanation() {
        // Kept in a variable because the window and ExpectedExplanation both have to start from
        // the same values.
        const std::vector<double> draws = ExchangingDrawsThenAnother();
        Trainer t({BoxAnswer::Explain, BoxAnswer::Explain}, draws);
        t.click("cmdTask");
        // A negative answer is kept without a leading space, so it is passed on below as "-2",
        // while the 0 typed later is passed as " 0".
        QTest::keyClicks(t.txtAnswer(), QStringLiteral("-2"));
        t.click("cmdAnswer");
        QVERIFY(t.boxes.asked.back().buttons == BoxButtons::OkExplain);
        QVERIFY(t.explanation() && t.explanation()->isVisible());
        const QString first = t.explanationText();
        QCOMPARE(first, ExpectedExplanation(draws, 0, "-2"));

        QCOMPARE(t.explanation()->windowTitle(),
                 QStringLiteral("Разбор задания, выданного в 09:30:15"));
        // Drawing the next task changes the title to say that the explanation belongs to the
        // previous one, but not its text.
        t.click("cmdTask");
        QCOMPARE(t.states(), QString::fromLatin1(kTaskOpen));
        QVERIFY(t.explanation()->isVisible());
        QCOMPARE(t.explanationText(), first);
        QCOMPARE(t.explanation()->windowTitle(),
                 QStringLiteral("Разбор предыдущего задания, выданного в 09:30:15"));

        QTest::keyClicks(t.txtAnswer(), QStringLiteral("0"));
        t.click("cmdAnswer");
        // The second explanation reuses the window; a new one for each would leave the old ones
        // lying about as children.
        QCOMPARE(t.window.findChildren<tiklar::ExplanationWindow*>().size(), 1);
        QCOMPARE(t.explanationText(), ExpectedExplanation(draws, 1, " 0"));
        // The two tasks are of different kinds, so this shows that the text was really replaced.
        QVERIFY(t.explanationText() != first);
        QCOMPARE(t.explanation()->windowTitle(),
                 QStringLiteral("Разбор задания, выданного в 09:30:15"));
    }

    // A wrong answer that a misreading gives is diagnosed above both tabs, and
    // the step view opens where that reading leaves the program's run; the
    // right answer shows nothing new.
    void wrongAnswerIsDiagnosedAndTheStepsOpenWhereItParts() {
        // On A = 3 1 4 1 5 9 2 6 5 3 and A[i - 1] < A[i], c counts 7 passes; on
        // the array as it was, 4: at i = 6 the 1 moved up from A[3] meets 2.
        // A third task after the two, drawn from values of its own.
        std::vector<double> draws = ExchangingDrawsThenAnother();
        draws.resize(80, 0.3);
        Trainer t({BoxAnswer::Explain, BoxAnswer::Explain, BoxAnswer::Explain}, draws);
        t.click("cmdTask");
        QTest::keyClicks(t.txtAnswer(), QStringLiteral("4"));
        t.click("cmdAnswer");
        auto* diagnosis = t.explanation()->findChild<QLabel*>(QStringLiteral("lblDiagnosis"));
        QVERIFY(diagnosis && diagnosis->isVisible());
        const QStringList lines = diagnosis->text().split(u'\n');
        QCOMPARE(lines.size(), 2);
        // Only the 1 has moved; "=" between no-break spaces.
        QCOMPARE(lines[0], QStringLiteral("Ваш ответ 4 получается, если вы не учли, что после "
                                          "обмена массив меняется: при i\u00A0=\u00A06 в "
                                          "условии уже A[5]\u00A0=\u00A01."));
        QVERIFY(lines[1].startsWith(QStringLiteral("Или, если вы остановились раньше времени")));
        auto* view = t.explanation()->findChild<tiklar::StepView*>(QStringLiteral("stepView"));
        QCOMPARE(view->currentStep(), 5);
        auto* parting = view->findChild<QLabel*>(QStringLiteral("lblParting"));
        QVERIFY(parting->isVisible());
        QCOMPARE(parting->text(), QStringLiteral("Здесь ваше решение расходится с программой: в "
                                                 "программе c = 4, а у вас c = 3"));
        view->Next();
        QVERIFY(parting->isHidden());
        auto* tabs = t.explanation()->findChild<QTabWidget*>(QStringLiteral("tabsExplanation"));
        tabs->setCurrentIndex(1);
        QVERIFY(diagnosis->isVisible());

        // The next task's right answer: no line, the first step.
        t.click("cmdTask");
        tiklar::TaskState s;
        ExplanationOf(draws, 1, s);
        QTest::keyClicks(t.txtAnswer(), QString::fromStdString(s.expectedAnswer).trimmed());
        t.click("cmdAnswer");
        QVERIFY(diagnosis->isHidden());
        // «Пошагово» again, though the table was shown last.
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(view->currentStep(), 0);

        // A wrong answer after a look at the table: the steps, where the runs part.
        tabs->setCurrentIndex(1);
        t.click("cmdTask");
        tiklar::TaskState third;
        const std::optional<tiklar::Explanation> e = ExplanationOf(draws, 2, third);
        QVERIFY(e);
        const std::vector<tiklar::Diagnosis> all = tiklar::Misreadings(tiklar::StartOf(third, *e));
        QVERIFY(!all.empty());
        QTest::keyClicks(t.txtAnswer(), QString::number(all.front().c));
        t.click("cmdAnswer");
        QCOMPARE(tabs->currentIndex(), 0);
        const std::vector<tiklar::Diagnosis> found =
            tiklar::Diagnose(tiklar::StartOf(third, *e), all.front().c);
        QVERIFY(!found.empty());
        QCOMPARE(view->currentStep(), static_cast<int>(found.front().pass));
    }

    // «Проверь себя» scores right and wrong guesses, reads the typed c by the
    // answer rules with its message in the step view, and writes nothing.
    void selfCheckScoresTheGuessesAndLeavesTheLogAsItIs() {
        const std::vector<double> draws = ExchangingDrawsThenAnother();
        Trainer t({BoxAnswer::Explain}, draws);
        t.click("cmdTask");
        // An answer no misreading gives: the step view opens at the first step.
        QTest::keyClicks(t.txtAnswer(), QStringLiteral("50"));
        t.click("cmdAnswer");
        // The log is read after the check has written its own line, so what is compared at the end
        // covers the self-check alone.
        QFile log(QString::fromUtf8(tiklar::kResultsLogName));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logBefore = log.readAll();
        // Closed so that opening it again at the end reads from the first byte.
        log.close();
        const std::size_t boxesBefore = t.boxes.asked.size();
        tiklar::TaskState s;
        const std::vector<tiklar::ExplanationStep> steps =
            tiklar::ExplanationSteps(ExplanationOf(draws, 0, s).value());

        auto* view = t.explanation()->findChild<QWidget*>(QStringLiteral("stepView"));
        // Looks inside the step view and stops the program with the name if a control is missing,
        // so the casts below start from a real widget.
        const auto control = [&](const char* name) {
            auto* found = view->findChild<QWidget*>(QString::fromLatin1(name));
            if (!found)
                qFatal("the step view has no control %s", name);
            return found;
        };
        const auto text = [&](const char* name) {
            return qobject_cast<QLabel*>(control(name))->text();
        };
        auto* chkSelfCheck = qobject_cast<QCheckBox*>(control("chkSelfCheck"));
        QVERIFY(!chkSelfCheck->isChecked());
        QCOMPARE(text("lblSentence"), QString::fromStdString(steps[0].sentence));
        // Turning the check on hides the sentence, which would give the answer away, and blocks
        // the way on until the step is answered.
        chkSelfCheck->click();
        QVERIFY(control("lblSentence")->isHidden());
        QVERIFY(!control("cmdNext")->isEnabled());

        QTest::mouseClick(control("optYes"), Qt::LeftButton);
        // Set directly because QTest::keyClicks does not type Cyrillic letters.
        qobject_cast<QLineEdit*>(control("txtC"))->setText(QStringLiteral("пять"));
        QTest::mouseClick(control("cmdGuess"), Qt::LeftButton);
        // A c that is not a number gets the usual message, shown inside the view; no box is asked
        // and the step stays unanswered.
        QCOMPARE(text("lblVerdict"),
                 tiklar::DisplayText(QString::fromUtf8(tiklar::kNotANumberText)));
        QVERIFY(control("lblVerdict")->isVisible());
        QVERIFY(!control("cmdNext")->isEnabled());
        QCOMPARE(t.boxes.asked.size(), boxesBefore);

        // Every third step guessed wrong on the condition, every other right.
        int right = 0;
        // The step refused above is answered again here as n = 0. With nine passes n = 0, 3 and 6
        // are guessed wrong, so the score is 6 of 9.
        for (std::size_t n = 0; n < steps.size(); ++n) {
            const tiklar::ExplanationStep& step = steps[n];
            const bool guessRight = n % 3 != 0;
            right += guessRight;
            // Says what the step really did when the guess is to be right and the opposite
            // otherwise: with the condition not met and a wrong guess wanted, false == false gives
            // yes.
            const bool sayYes = *step.held == guessRight;
            QTest::mouseClick(control(sayYes ? "optYes" : "optNo"), Qt::LeftButton);
            auto* txtC = qobject_cast<QLineEdit*>(control("txtC"));
            // Removes the word left in the field by the refused answer.
            txtC->clear();
            // c is typed right in each step, so the verdict on the condition alone decides the
            // score.
            QTest::keyClicks(txtC, QString::number(step.cAfter));
            QTest::keyClick(txtC, Qt::Key_Return);
            const QString verdict = QStringLiteral("Условие: ") + (sayYes ? "да" : "нет") +
                                    (guessRight ? " — верно." : " — неверно");
            QVERIFY2(text("lblVerdict").startsWith(verdict),
                     qPrintable(text("lblVerdict") + QStringLiteral(" | ") + verdict));
            QCOMPARE(text("lblSentence"), QString::fromStdString(step.sentence));
            // The score is withheld until the last step is answered: for each earlier n the label
            // has to be empty.
            QCOMPARE(text("lblScore").isEmpty(), n + 1 < steps.size());
            // Leads to the next step; after the last there is none, so the score stays on view for
            // the check below.
            QTest::keyClick(control("cmdNext"), Qt::Key_Right);
        }
        QCOMPARE(text("lblScore"), QString::fromStdString(tiklar::SelfCheckScore(
                                       right, static_cast<int>(steps.size()))));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The whole content is compared, so a changed byte counts as well as an added line.
        QCOMPARE(log.readAll(), logBefore);
        QCOMPARE(t.boxes.asked.size(), boxesBefore);
    }

    void escapeClosesTheExplanation() {
        Trainer t({BoxAnswer::Explain});
        t.click("cmdTask");
        QTest::keyClicks(t.txtAnswer(), QStringLiteral("0"));
        t.click("cmdAnswer");
        QVERIFY(t.explanation() && t.explanation()->isVisible());
        // Sent to the table and not to the window, since a text field with the focus must let
        // Escape through.
        QTest::keyClick(t.explanationTable(), Qt::Key_Escape);
        // The window is closed but still exists, or explanation() would be null here.
        QVERIFY(!t.explanation()->isVisible());
        QVERIFY(t.window.isVisible());
    }

    // Monospace, unwrapped, read-only, in the palette's own colours.
    void explanationIsPlainMonospaceTextInThePaletteColours() {
        Trainer t({BoxAnswer::Explain});
        t.click("cmdTask");
        QTest::keyClicks(t.txtAnswer(), QStringLiteral("0"));
        t.click("cmdAnswer");
        QPlainTextEdit* text = t.explanationTable();
        // QFontInfo describes the font really used, so a requested monospace font replaced by a
        // proportional one is caught.
        QVERIFY(QFontInfo(text->font()).fixedPitch());
        QCOMPARE(text->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(text->isReadOnly());

        // A changed copy of the window's palette, set on the explanation window itself; the text
        // field has to take the colours over from its parent.
        QPalette dark = t.explanation()->palette();
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        t.explanation()->setPalette(dark);
        const QImage shown = text->viewport()->grab().toImage();
        // A point two pixels from the right edge and one below the top lies past the text, so it
        // shows the bare background. A fixed background colour set on the field would fail here.
        QCOMPARE(shown.pixelColor(shown.width() - 2, 1), QColor(30, 30, 30));
    }

private:
    // Holds the current directory of all the tests and removes it with its files when the test
    // object is destroyed.
    QTemporaryDir scratch_;
};

// Supplies main with a QApplication. The generated file is included below because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
