#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

#include "ColourSchemes.h"
#include "DisplayText.h"
#include "MainWindow.h"
#include "ReadableText.h"
#include "RecordedBoxes.h"
#include "ScriptedRandom.h"
#include "TaskExport.h"
#include "TiklarSettings.h"

using tiklar::BoxAnswer;
using tiklar::BoxButtons;
using tiklar::MainWindow;

namespace {

// One draw takes 20 values. All zero give kind 1, variant 0 (the condition
// A[i - 1] < A[i]) with indices 0 to 9.
std::vector<double> Draws(int tasks) {
    return std::vector<double>(20 * tasks, 0.0);
}

QDateTime FixedClock() {
    return {QDate(2024, 5, 17), QTime(9, 30, 15)};
}

const char* const kIdle = "cmdTask+ cmbLPr+ cmdAnswer- cmdFile- txtAnswer+ cmdAbout+";
const char* const kTaskOpen = "cmdTask- cmbLPr- cmdAnswer+ cmdFile+ txtAnswer+ cmdAbout+";

// The window as the user meets it, with scripted draws and message boxes.
struct Trainer {
    explicit Trainer(std::vector<BoxAnswer> answers = {})
        : random(Draws(3)), boxes(std::move(answers)),
          window(random, boxes, QLocale(QLocale::Russian, QLocale::Russia), &FixedClock) {
        window.show();
    }

    template <typename Control> Control* find(const char* name) {
        auto* control = window.findChild<Control*>(QString::fromLatin1(name));
        if (!control)
            qFatal("the window has no control %s", name);
        return control;
    }
    QLabel* lblTask() { return find<QLabel>("lblTask"); }
    QComboBox* cmbLPr() { return find<QComboBox>("cmbLPr"); }
    QLineEdit* txtAnswer() { return find<QLineEdit>("txtAnswer"); }
    QPushButton* button(const char* name) { return find<QPushButton>(name); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    // Which controls are enabled, in the form of kIdle and kTaskOpen.
    QString states() {
        QStringList shown;
        for (const char* name :
             {"cmdTask", "cmbLPr", "cmdAnswer", "cmdFile", "txtAnswer", "cmdAbout"})
            shown << QString::fromLatin1(name) +
                         (find<QWidget>(name)->isEnabled() ? QLatin1Char('+') : QLatin1Char('-'));
        return shown.join(QLatin1Char(' '));
    }

    tiklar::testing::ScriptedRandom random;
    tiklar::testing::RecordedBoxes boxes;
    MainWindow window;
};

// The control that holds the focus, by name; the line edit of the language box
// counts as the box.
QString FocusName() {
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (!widget->objectName().isEmpty())
            return widget->objectName();
    return QStringLiteral("(none)");
}

void ChooseLanguageByArrowKeys(QComboBox* box, int index) {
    box->setFocus();
    for (int step = box->currentIndex(); step < index; ++step)
        QTest::keyClick(box, Qt::Key_Down);
}

void ChooseLanguageFromTheList(QComboBox* box, int index) {
    box->showPopup();
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    // The list ignores a release that comes too soon after it opened.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QRect item = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    QTRY_VERIFY(!list->isVisible());
}

// How well the text of a widget stands out from its background.
double TextContrast(const QWidget& widget) {
    const QPalette& palette = widget.palette();
    return tiklar::ContrastRatio(palette.color(widget.foregroundRole()),
                                 palette.color(widget.backgroundRole()));
}

// The application's palette for as long as the object lives.
class SchemeInUse {
public:
    explicit SchemeInUse(const QPalette& palette) : previous_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~SchemeInUse() { QApplication::setPalette(previous_); }
    SchemeInUse(const SchemeInUse&) = delete;
    SchemeInUse& operator=(const SchemeInUse&) = delete;

private:
    QPalette previous_;
};

// The part of its text that the language box shows: from the character
// position at the left edge of its field to the one at the right edge. The
// field settles how far it scrolls when it paints.
QString ShownText(QComboBox* box) {
    QLineEdit* field = box->lineEdit();
    field->repaint();
    const int middle = field->height() / 2;
    const int first = field->cursorPositionAt(QPoint(0, middle));
    const int last = field->cursorPositionAt(QPoint(field->width() - 1, middle));
    return field->text().mid(first, last - first);
}

QString Title(const tiklar::testing::RecordedBoxes::Box& box) {
    return QString::fromStdString(box.title);
}
QString Text(const tiklar::testing::RecordedBoxes::Box& box) {
    return QString::fromStdString(box.text);
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The answer check and the export write their files into the current directory.
    void initTestCase() { QVERIFY(scratch_.isValid() && QDir::setCurrent(scratch_.path())); }

    void startsIdleWithPascalChosen() {
        Trainer t;
        QCOMPARE(t.states(), QString::fromLatin1(kIdle));
        QCOMPARE(t.window.windowTitle(), QStringLiteral("Тиклар - Vuvovoroz azavurod"));
        QCOMPARE(t.window.minimumSize(), QSize(624, 291));
        QCOMPARE(t.window.maximumSize(), QSize(624, 291));
        QVERIFY(t.window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!t.window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

        QStringList entries;
        for (int index = 0; index < t.cmbLPr()->count(); ++index)
            entries << t.cmbLPr()->itemText(index);
        QCOMPARE(entries.join(u'|'), QStringLiteral("Pascal|Алгоритмический|Basic|C++|Python"));
        QCOMPARE(t.cmbLPr()->currentText(), QStringLiteral("Pascal"));
        QCOMPARE(int(t.window.task().langIndex), 0);
        QCOMPARE(t.lblTask()->text(), QString());
        QCOMPARE(t.txtAnswer()->text(), QString());
        QCOMPARE(t.lblTask()->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(t.lblTask()->font().pointSizeF(), 9.6);
    }

    // Task texts contain "<" and ">", and end their lines with CR.
    void newTaskShowsItsTextAsPlainTextAndOpensTheTask() {
        Trainer t;
        QTest::keyClicks(t.txtAnswer(), QStringLiteral("12"));
        t.click("cmdTask");

        const QString taskText = QString::fromStdString(t.window.task().taskText);
        const QString shown = t.lblTask()->text();
        QCOMPARE(shown, tiklar::DisplayText(taskText));
        QCOMPARE(t.lblTask()->textFormat(), Qt::PlainText);
        QVERIFY2(shown.contains(u'<') && !shown.contains(u'\r'), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Pascal):\n")), qPrintable(shown));
        QCOMPARE(t.states(), QString::fromLatin1(kTaskOpen));
        QCOMPARE(t.txtAnswer()->text(), QStringLiteral("12"));
    }

    // The task label keeps the highlighted-text background, in a dark scheme
    // near-white, so its text must not take the scheme's near-white text colour.
    void taskStandsOutFromItsBackground_data() {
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
        SchemeInUse scheme(atStart);
        Trainer t;
        t.click("cmdTask");
        QCOMPARE(t.lblTask()->backgroundRole(), QPalette::HighlightedText);
        QVERIFY2(TextContrast(*t.lblTask()) >= tiklar::kReadableContrast,
                 qPrintable(QString::number(TextContrast(*t.lblTask()))));

        QApplication::setPalette(switchedTo);
        // Qt hands the new palette to the widgets from the event loop.
        QTRY_COMPARE(t.lblTask()->palette().color(QPalette::HighlightedText),
                     switchedTo.color(QPalette::HighlightedText));
        QVERIFY2(TextContrast(*t.lblTask()) >= tiklar::kReadableContrast,
                 qPrintable(QString::number(TextContrast(*t.lblTask()))));
    }

    // The field is narrower than "Алгоритмический": it shows the name from its
    // first letter and cuts it at the end, in Idle and with the task open, and
    // also after Tab has passed through the box or the name was typed.
    void chosenLanguageIsShownFromItsFirstLetter_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("fewestShown");
        QTest::newRow("Pascal") << 0 << 6;
        QTest::newRow("Алгоритмический") << 1 << 10;
        QTest::newRow("Basic") << 2 << 5;
        QTest::newRow("C++") << 3 << 3;
        QTest::newRow("Python") << 4 << 6;
    }
    void chosenLanguageIsShownFromItsFirstLetter() {
        QFETCH(int, index);
        QFETCH(int, fewestShown);
        Trainer t;
        QVERIFY(QTest::qWaitForWindowActive(&t.window));
        ChooseLanguageByArrowKeys(t.cmbLPr(), index);
        const QString name = t.cmbLPr()->itemText(index);
        auto check = [&](const char* when) {
            const QString shown = ShownText(t.cmbLPr());
            QVERIFY2(name.startsWith(shown) && shown.size() >= fewestShown,
                     qPrintable(QStringLiteral("%1: \"%2\" of \"%3\"").arg(when, shown, name)));
        };
        check("chosen");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        check("Tab onwards");
        t.cmbLPr()->setFocus(Qt::TabFocusReason);
        check("Tab into the box");
        // keyClicks takes Latin letters only.
        for (QChar letter : name)
            QTest::sendKeyEvent(QTest::Click, t.cmbLPr()->lineEdit(), Qt::Key_unknown,
                                QString(letter), Qt::NoModifier);
        QCOMPARE(t.cmbLPr()->currentText(), name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        check("typed, then Tab onwards");
        t.click("cmdTask");
        check("task open");
    }

    void openTaskLocksLanguageAndNewTask() {
        Trainer t;
        t.click("cmdTask");
        const QString shown = t.lblTask()->text();
        const std::size_t taken = t.random.taken;

        t.click("cmdTask");
        QTest::keyClick(t.cmbLPr(), Qt::Key_Down);
        QCOMPARE(t.random.taken, taken);
        QCOMPARE(t.lblTask()->text(), shown);
        QCOMPARE(int(t.window.task().langIndex), 0);
        QCOMPARE(t.cmbLPr()->currentIndex(), 0);
        QCOMPARE(t.states(), QString::fromLatin1(kTaskOpen));
    }

    void languageChoiceAppliesToTheNextTaskOnly_data() {
        QTest::addColumn<bool>("byArrowKeys");
        QTest::newRow("arrow keys") << true;
        QTest::newRow("click in the list") << false;
    }
    void languageChoiceAppliesToTheNextTaskOnly() {
        QFETCH(bool, byArrowKeys);
        Trainer t;
        t.click("cmdTask");
        QTest::keyClicks(t.txtAnswer(), QStringLiteral("0"));
        t.click("cmdAnswer");
        QCOMPARE(t.states(), QString::fromLatin1(kIdle));
        const QString pascalTask = t.lblTask()->text();

        if (byArrowKeys)
            ChooseLanguageByArrowKeys(t.cmbLPr(), 4);
        else
            ChooseLanguageFromTheList(t.cmbLPr(), 4);
        QCOMPARE(int(t.window.task().langIndex), 4);
        QCOMPARE(t.cmbLPr()->currentText(), QStringLiteral("Python"));
        QCOMPARE(t.lblTask()->text(), pascalTask);

        t.click("cmdTask");
        QVERIFY2(t.lblTask()->text().contains(QStringLiteral("Python):\n")),
                 qPrintable(t.lblTask()->text()));
    }

    // The first export question repeats the shown text, whatever the language.
    void typingIntoTheLanguageBoxChangesOnlyTheShownText() {
        Trainer t({BoxAnswer::Cancel});
        QLineEdit* edit = t.cmbLPr()->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Python"));
        QTest::keyClick(edit, Qt::Key_Return);
        t.txtAnswer()->setFocus();

        QCOMPARE(t.cmbLPr()->count(), 5);
        QCOMPARE(t.cmbLPr()->currentText(), QStringLiteral("Python"));
        QCOMPARE(int(t.window.task().langIndex), 0);
        t.click("cmdTask");
        QVERIFY2(t.lblTask()->text().contains(QStringLiteral("Pascal):\n")),
                 qPrintable(t.lblTask()->text()));

        t.click("cmdFile");
        QCOMPARE(t.boxes.asked.size(), std::size_t(1));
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

        t.click("cmdAnswer");
        QCOMPARE(t.boxes.asked.size(), std::size_t(1));
        QCOMPARE(Title(t.boxes.asked[0]), QStringLiteral("Ошибка!"));
        QCOMPARE(t.states(), QString::fromLatin1(kTaskOpen));
        QCOMPARE(t.txtAnswer()->text(), QStringLiteral("seven"));

        t.txtAnswer()->clear();
        t.click("cmdAnswer");
        QCOMPARE(Text(t.boxes.asked.back()), QStringLiteral("Не введен ответ"));
        QCOMPARE(t.states(), QString::fromLatin1(kTaskOpen));

        QTest::keyClicks(t.txtAnswer(), QStringLiteral(" 7 "));
        t.click("cmdAnswer");
        QCOMPARE(Title(t.boxes.asked.back()), QStringLiteral("Проверка ответа"));
        QCOMPARE(t.states(), QString::fromLatin1(kIdle));
        QCOMPARE(t.txtAnswer()->text(), QString());
        QVERIFY(!t.lblTask()->text().isEmpty());
    }

    void onlyAWrittenExportClosesTheTask() {
        QFile::remove(QString::fromUtf8(tiklar::kTasksFileName));
        Trainer t({BoxAnswer::Cancel, BoxAnswer::No, BoxAnswer::No, BoxAnswer::Yes});
        t.click("cmdTask");
        for (const char* declined : {"Cancel", "No, No"}) {
            t.click("cmdFile");
            QVERIFY2(t.states() == QString::fromLatin1(kTaskOpen), declined);
            QVERIFY2(!QFile::exists(QString::fromUtf8(tiklar::kTasksFileName)), declined);
        }
        t.click("cmdFile");
        QCOMPARE(t.states(), QString::fromLatin1(kIdle));
        QVERIFY(QFile::exists(QString::fromUtf8(tiklar::kTasksFileName)));
    }

    void aboutBoxShowsItsLinesInEitherState() {
        const QString expected =
            QStringLiteral("Программа \"Тиклар - Vuvovoroz azavurod\"\r"
                           "предназначена для выполнения тренировочных\r"
                           "упражнений по соответствующему (№19) заданию\r"
                           "ЕГЭ по информатике.\r"
                           "Другие типы заданий можно найти на сайте:\r" TIKLAR_WEB_ADDRESS
                           "\r\r" TIKLAR_CREDIT_LINE1 "\r" TIKLAR_CREDIT_LINE2);
        Trainer t;
        for (const char* state : {kIdle, kTaskOpen}) {
            t.boxes.asked.clear();
            t.click("cmdAbout");
            QCOMPARE(t.boxes.asked.size(), std::size_t(1));
            QCOMPARE(Title(t.boxes.asked[0]), QStringLiteral("О программе"));
            QCOMPARE(Text(t.boxes.asked[0]), expected);
            QVERIFY(t.boxes.asked[0].buttons == BoxButtons::Ok);
            QCOMPARE(t.states(), QString::fromLatin1(state));
            t.click("cmdTask");
        }
    }

    // Tab skips the labels and whatever is disabled.
    void tabMovesThroughTheEnabledControls_data() {
        QTest::addColumn<bool>("taskOpen");
        QTest::addColumn<QString>("visited");
        QTest::newRow("Idle") << false << "txtAnswer cmdTask cmdAbout cmbLPr txtAnswer";
        QTest::newRow("Task open") << true << "txtAnswer cmdAnswer cmdAbout cmdFile txtAnswer";
    }
    void tabMovesThroughTheEnabledControls() {
        QFETCH(bool, taskOpen);
        QFETCH(QString, visited);
        Trainer t;
        QVERIFY(QTest::qWaitForWindowActive(&t.window));
        if (taskOpen) {
            t.button("cmdTask")->click();
            t.txtAnswer()->setFocus();
        }
        QStringList order{FocusName()};
        for (int step = 0; step < 4; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << FocusName();
        }
        QCOMPARE(order.join(u' '), visited);
    }

private:
    QTemporaryDir scratch_;
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
