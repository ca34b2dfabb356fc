#include "QtMessageBoxes.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <array>

#include "DisplayText.h"
#include "TrainerTexts.h"

namespace tiklar {

namespace {

struct ButtonCaption {
    QMessageBox::StandardButton button;
    const char* caption;
};

// No access keys, as on the window's own buttons.
constexpr std::array<ButtonCaption, 4> kCaptions{{
    {QMessageBox::Ok, "ОК"},
    {QMessageBox::Yes, "Да"},
    {QMessageBox::No, "Нет"},
    {QMessageBox::Cancel, "Отмена"},
}};

QMessageBox::StandardButtons StandardButtonsOf(BoxButtons buttons) {
    switch (buttons) {
    case BoxButtons::Ok:
    case BoxButtons::OkExplain:
        return QMessageBox::Ok;
    case BoxButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case BoxButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Enter and Escape mean the same in every theme, whatever order the platform
// puts the buttons in and wherever it would put the focus: Enter means Yes in a
// question and OK in a message; Escape and closing the box mean Cancel, else
// No, else OK.
struct KeyButtons {
    QMessageBox::StandardButton enter;
    QMessageBox::StandardButton escape;
};

KeyButtons KeyButtonsOf(BoxButtons buttons) {
    switch (buttons) {
    case BoxButtons::Ok:
    case BoxButtons::OkExplain:
        return {QMessageBox::Ok, QMessageBox::Ok};
    case BoxButtons::YesNo:
        return {QMessageBox::Yes, QMessageBox::No};
    case BoxButtons::YesNoCancel:
        return {QMessageBox::Yes, QMessageBox::Cancel};
    }
    return {QMessageBox::Ok, QMessageBox::Ok};
}

BoxAnswer AnswerOf(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok:
        return BoxAnswer::Ok;
    case QMessageBox::Yes:
        return BoxAnswer::Yes;
    case QMessageBox::No:
        return BoxAnswer::No;
    default:
        return BoxAnswer::Cancel;
    }
}

// A window manager shows the title in a bar beside the box's icon and its
// buttons, in a bold face, and cuts it where the bar is too short: a box as
// small as "Не введен ответ" would show "Ош…а!". The box is made wide enough
// for the title and room for eight such squares, as high as a line of it.
void KeepTheTitleWhole(QMessageBox& box) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(box.windowTitle()) + 8 * metrics.height();
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

BoxAnswer QtMessageBoxes::Ask(const QString& title, const QString& text, BoxButtons buttons) {
    QMessageBox box(owner_);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(DisplayText(text));
    box.setStandardButtons(StandardButtonsOf(buttons));
    for (const ButtonCaption& caption : kCaptions)
        if (QAbstractButton* shown = box.button(caption.button))
            shown->setText(QString::fromUtf8(caption.caption));
    // The verdict box stays a box with OK: "Разбор" and "Мои успехи" beside it
    // are chosen only by themselves.
    const bool verdict = buttons == BoxButtons::OkExplain;
    QAbstractButton* explain =
        verdict ? box.addButton(QString::fromUtf8(kExplanationButton), QMessageBox::ActionRole)
                : nullptr;
    QAbstractButton* progress =
        verdict ? box.addButton(QString::fromUtf8(kProgressButton), QMessageBox::ActionRole)
                : nullptr;
    const KeyButtons keys = KeyButtonsOf(buttons);
    box.setDefaultButton(keys.enter);
    box.setEscapeButton(keys.escape);
    KeepTheTitleWhole(box);
    box.exec();
    if (explain && box.clickedButton() == explain)
        return BoxAnswer::Explain;
    if (progress && box.clickedButton() == progress)
        return BoxAnswer::Progress;
    return AnswerOf(box.standardButton(box.clickedButton()));
}

} // namespace tiklar
