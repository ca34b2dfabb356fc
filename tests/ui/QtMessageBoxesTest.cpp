#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <csignal>

#include "AnswerCheck.h"
#include "QtMessageBoxes.h"
#include "WhenTheBoxOpens.h"

using tiklar::BoxAnswer;
using tiklar::BoxButtons;
using tiklar::testing::WhenTheBoxOpens;

Q_DECLARE_METATYPE(BoxButtons)
Q_DECLARE_METATYPE(BoxAnswer)

namespace {

QString Captions(const QMessageBox& box) {
    QStringList captions;
    for (QAbstractButton* button : box.buttons())
        captions << button->text();
    captions.sort();
    return captions.join(u' ');
}

// Instead of clicking a button: pressing Escape or Enter where the focus is,
// closing the box's window.
const char* const kEscape = "Escape";
const char* const kEnter = "Enter";
const char* const kClose = "Close";

// One way of answering a box: the button captions it shows (sorted) and the answer.
void Row(const char* name, BoxButtons buttons, const char* press, const char* captions,
         BoxAnswer answer) {
    QTest::newRow(name) << buttons << QString::fromUtf8(press) << QString::fromUtf8(captions)
                        << answer;
}

} // namespace

class QtMessageBoxesTest : public QObject {
    Q_OBJECT

private slots:
    // Under a platform theme with a dark palette, the theme must really be in
    // use: otherwise the run under it would only repeat the default one.
    void initTestCase() {
        if (!qEnvironmentVariable("GTK_THEME").endsWith(QStringLiteral(":dark")))
            return;
        const QColor window = QApplication::palette().color(QPalette::Window);
        QVERIFY2(window.lightnessF() < 0.5, qPrintable(window.name()));
    }

    void answerIsTheButtonChosen_data() {
        QTest::addColumn<BoxButtons>("buttons");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("captions");
        QTest::addColumn<BoxAnswer>("answer");
        const char* const three = "Да Нет Отмена";
        Row("OK", BoxButtons::Ok, "ОК", "ОК", BoxAnswer::Ok);
        Row("Enter in OK", BoxButtons::Ok, kEnter, "ОК", BoxAnswer::Ok);
        Row("OK, Escape", BoxButtons::Ok, kEscape, "ОК", BoxAnswer::Ok);
        Row("Yes of three", BoxButtons::YesNoCancel, "Да", three, BoxAnswer::Yes);
        Row("No of three", BoxButtons::YesNoCancel, "Нет", three, BoxAnswer::No);
        Row("Cancel", BoxButtons::YesNoCancel, "Отмена", three, BoxAnswer::Cancel);
        Row("Enter in three", BoxButtons::YesNoCancel, kEnter, three, BoxAnswer::Yes);
        Row("Escape from three", BoxButtons::YesNoCancel, kEscape, three, BoxAnswer::Cancel);
        Row("Closing three", BoxButtons::YesNoCancel, kClose, three, BoxAnswer::Cancel);
        Row("Yes of two", BoxButtons::YesNo, "Да", "Да Нет", BoxAnswer::Yes);
        Row("No of two", BoxButtons::YesNo, "Нет", "Да Нет", BoxAnswer::No);
        Row("Enter in two", BoxButtons::YesNo, kEnter, "Да Нет", BoxAnswer::Yes);
        Row("Escape from two", BoxButtons::YesNo, kEscape, "Да Нет", BoxAnswer::No);
        Row("Closing two", BoxButtons::YesNo, kClose, "Да Нет", BoxAnswer::No);
        // The verdict box: whoever ignores "Разбор" and "Мои успехи" gets the
        // box with OK alone.
        const char* const verdict = "Мои успехи ОК Разбор";
        Row("OK of the verdict", BoxButtons::OkExplain, "ОК", verdict, BoxAnswer::Ok);
        Row("Разбор", BoxButtons::OkExplain, "Разбор", verdict, BoxAnswer::Explain);
        Row("Мои успехи", BoxButtons::OkExplain, "Мои успехи", verdict, BoxAnswer::Progress);
        Row("Enter in the verdict", BoxButtons::OkExplain, kEnter, verdict, BoxAnswer::Ok);
        Row("Escape from the verdict", BoxButtons::OkExplain, kEscape, verdict, BoxAnswer::Ok);
        Row("Closing the verdict", BoxButtons::OkExplain, kClose, verdict, BoxAnswer::Ok);
    }
    // Escape and Enter are pressed where the focus is, as a user presses them;
    // the platform may order the buttons as it likes.
    void answerIsTheButtonChosen() {
        QFETCH(BoxButtons, buttons);
        QFETCH(QString, press);
        QFETCH(QString, captions);
        QFETCH(BoxAnswer, answer);
        QString shownCaptions;
        bool focusInTheBox = true;
        WhenTheBoxOpens([&](QMessageBox& box) {
            shownCaptions = Captions(box);
            if (press == QLatin1String(kEscape) || press == QLatin1String(kEnter)) {
                focusInTheBox = tiklar::testing::PressWhereTheFocusIs(
                    box, press == QLatin1String(kEnter) ? Qt::Key_Return : Qt::Key_Escape);
                return;
            }
            if (press == QLatin1String(kClose)) {
                box.close();
                return;
            }
            for (QAbstractButton* button : box.buttons())
                if (button->text() == press)
                    button->click();
        });
        const BoxAnswer chosen = tiklar::QtMessageBoxes().Ask(QStringLiteral("Заголовок"),
                                                              QStringLiteral("Текст"), buttons);
        QCOMPARE(shownCaptions, captions);
        QCOMPARE(int(chosen), int(answer));
        QVERIFY2(focusInTheBox, "the key went to the box, not to its focused button");
    }

    // What Enter and Escape choose, as the box itself states it: the default
    // button has the focus and the escape button is set, in every theme.
    void everyBoxStatesItsDefaultAndEscapeButtons_data() {
        QTest::addColumn<BoxButtons>("buttons");
        QTest::addColumn<QString>("enter");
        QTest::addColumn<QString>("escape");
        QTest::newRow("OK") << BoxButtons::Ok << "ОК"
                            << "ОК";
        QTest::newRow("verdict") << BoxButtons::OkExplain << "ОК"
                                 << "ОК";
        QTest::newRow("Yes/No") << BoxButtons::YesNo << "Да"
                                << "Нет";
        QTest::newRow("Yes/No/Cancel") << BoxButtons::YesNoCancel << "Да"
                                       << "Отмена";
    }
    void everyBoxStatesItsDefaultAndEscapeButtons() {
        QFETCH(BoxButtons, buttons);
        QFETCH(QString, enter);
        QFETCH(QString, escape);
        QString defaultCaption;
        QString escapeCaption;
        QString focusCaption;
        WhenTheBoxOpens([&](QMessageBox& box) {
            if (box.defaultButton())
                defaultCaption = box.defaultButton()->text();
            if (box.escapeButton())
                escapeCaption = box.escapeButton()->text();
            const bool focused = QTest::qWaitFor([&box] {
                const QWidget* focus = QApplication::focusWidget();
                return focus && focus->window() == &box;
            });
            auto* focus = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            if (focused && focus)
                focusCaption = focus->text();
            box.close();
        });
        tiklar::QtMessageBoxes().Ask(QStringLiteral("Заголовок"), QStringLiteral("Текст"), buttons);
        QCOMPARE(defaultCaption, enter);
        QCOMPARE(escapeCaption, escape);
        QCOMPARE(focusCaption, enter);
    }

    // However short its text, a box leaves its title room beside the buttons
    // that a window manager puts into the title bar (an icon and three
    // squares as high as a line of the title).
    void boxIsWideEnoughForItsTitle_data() {
        QTest::addColumn<QString>("title");
        for (const char* title :
             {"Ошибка!", "Проверка ответа", "Сохранение задания", "О программе"})
            QTest::newRow(title) << QString::fromUtf8(title);
    }
    void boxIsWideEnoughForItsTitle() {
        QFETCH(QString, title);
        int width = 0;
        WhenTheBoxOpens([&](QMessageBox& box) {
            width = box.width();
            box.close();
        });
        tiklar::QtMessageBoxes().Inform(title, QStringLiteral("Не введен ответ"));
        QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        font.setBold(true);
        const QFontMetrics metrics(font);
        const int needed = metrics.horizontalAdvance(title) + 4 * metrics.height();
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    // Another window is active while the box is asked for, as when the trainer
    // was started from a terminal or a menu and has not been clicked yet.
    void boxOpensCentredOverItsOwner() {
        QWidget owner;
        owner.setGeometry(200, 150, 624, 291);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // A window manager's title bar may shift the box by up to its height.
        const int titleBar = owner.frameGeometry().height() - owner.geometry().height();
        QWidget other;
        other.setGeometry(0, 0, 100, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));

        QWidget* parent = nullptr;
        bool modal = false;
        QPoint offCentre;
        WhenTheBoxOpens([&](QMessageBox& box) {
            parent = box.parentWidget();
            modal = box.isModal();
            // A window manager may take a moment to place the box.
            auto off = [&] { return box.geometry().center() - owner.geometry().center(); };
            (void)QTest::qWaitFor([&] { return off().manhattanLength() <= 2 + titleBar; });
            offCentre = off();
            box.buttons().constFirst()->click();
        });
        tiklar::QtMessageBoxes(&owner).Inform(QStringLiteral("О программе"),
                                              QStringLiteral("Текст"));
        QCOMPARE(parent, &owner);
        QVERIFY(modal);
        QVERIFY2(offCentre.manhattanLength() <= 2 + titleBar,
                 qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
    }

    // The box wraps a line that is too wide for it wherever it must; the
    // message for an answer that is not a number is broken where a reader
    // pauses instead, so that no line of it wraps.
    void notANumberMessageIsShownInItsOwnLines() {
        QStringList lines;
        QStringList tooWide;
        WhenTheBoxOpens([&](QMessageBox& box) {
            const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            lines = label->text().split(u'\n');
            for (const QString& line : lines)
                if (label->fontMetrics().horizontalAdvance(line) > label->contentsRect().width())
                    tooWide << line;
            box.buttons().constFirst()->click();
        });
        tiklar::TaskState task;
        tiklar::QtMessageBoxes boxes;
        tiklar::CheckAnswer(task, QStringLiteral("семь"), boxes, QLocale(QLocale::Russian),
                            QDateTime::currentDateTime());
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.last().endsWith(QStringLiteral("например 25 или -3.")),
                 qPrintable(lines.last()));
        QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join(u'|')));
    }

    // The results log cannot be written in a deep folder with long names: the
    // box shows the lines of the path as they are, none of them wrapped
    // (measured in the box's own font and width), so no name is broken.
    void folderPathIsShownInItsOwnLines() {
        const QString previous = QDir::currentPath();
        QTemporaryDir scratch;
        const QString folder =
            scratch.path() + QStringLiteral("/Мои документы/Подготовка к ЕГЭ по информатике"
                                            "/Задание 19 (обработка массива)/Тренировка-2025");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir::setCurrent(folder));
        // A file-size limit stops even root: the log's new line cannot be written.
        const auto ignoredBefore = std::signal(SIGXFSZ, SIG_IGN);
        rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        const rlimit tiny{8, before.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &tiny);

        QStringList pathLines;
        QStringList tooWide;
        WhenTheBoxOpens([&](QMessageBox& verdict) {
            WhenTheBoxOpens([&](QMessageBox& box) {
                const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                const QStringList lines = label->text().split(u'\n');
                const qsizetype first = lines.indexOf(QStringLiteral("Прежние записи файла не "
                                                                     "изменены. Проверьте, что в "
                                                                     "папке")) +
                                        1;
                for (qsizetype at = first; at > 0 && at < lines.size(); ++at) {
                    pathLines << lines[at];
                    if (lines[at].endsWith(u'"'))
                        break;
                }
                for (const QString& line : pathLines)
                    if (label->fontMetrics().horizontalAdvance(line) >
                        label->contentsRect().width())
                        tooWide << line;
                box.buttons().constFirst()->click();
            });
            verdict.buttons().constFirst()->click();
        });
        tiklar::TaskState task;
        task.expectedAnswer = " 7";
        tiklar::QtMessageBoxes boxes;
        tiklar::CheckAnswer(task, QStringLiteral("7"), boxes, QLocale(QLocale::Russian),
                            QDateTime::currentDateTime());
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, ignoredBefore);
        QDir::setCurrent(previous);
        QCOMPARE(pathLines.join(QString()), u'"' + folder + u'"');
        QVERIFY2(pathLines.size() > 1, qPrintable(pathLines.join(u'|')));
        QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join(u'|')));
    }

    // Task texts reach the boxes with "<" in them and lines ended by CR.
    void boxShowsPlainTextWithoutIcon() {
        QString title;
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        QMessageBox::Icon icon = QMessageBox::Information;
        WhenTheBoxOpens([&](QMessageBox& box) {
            title = box.windowTitle();
            text = box.text();
            format = box.textFormat();
            icon = box.icon();
            box.buttons().constFirst()->click();
        });
        tiklar::QtMessageBoxes().Inform(QStringLiteral("Проверка"),
                                        QStringLiteral("if A[i] < A[i + 1] <b>then</b>\rc:= 0;"));
        QCOMPARE(title, QStringLiteral("Проверка"));
        QCOMPARE(text, QStringLiteral("if A[i] < A[i + 1] <b>then</b>\nc:= 0;"));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(icon, QMessageBox::NoIcon);
    }
};

QTEST_MAIN(QtMessageBoxesTest)
#include "QtMessageBoxesTest.moc"
