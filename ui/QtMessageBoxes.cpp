#include "QtMessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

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

// The verdict box stays a box with OK: Enter, Escape and closing it choose OK,
// and "Разбор" beside it is chosen only by itself.
QAbstractButton* AddExplainButton(QMessageBox& box) {
    QAbstractButton* explain =
        box.addButton(QString::fromUtf8(kExplanationButton), QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    return explain;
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
    QAbstractButton* explain = buttons == BoxButtons::OkExplain ? AddExplainButton(box) : nullptr;
    // With standard buttons Qt makes Cancel, or else No, the escape button,
    // and Escape or closing the box clicks it.
    box.exec();
    if (explain && box.clickedButton() == explain)
        return BoxAnswer::Explain;
    return AnswerOf(box.standardButton(box.clickedButton()));
}

} // namespace tiklar
