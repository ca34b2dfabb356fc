#include "NameField.h"

#include <QFocusEvent>

namespace tiklar {

NameField::NameField(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &NameField::textSet);
}

// Typing marks the text as modified; a name set by the program, such as an
// entry chosen from the list, does not.
void NameField::textSet() {
    if (!isModified())
        setCursorPosition(0);
}

// Tab into the field selects the whole text, which puts the cursor at its end;
// the same selection made backwards keeps the first letter in view.
void NameField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    const qsizetype length = text().size();
    if (length > 0 && selectionLength() == length)
        setSelection(static_cast<int>(length), -static_cast<int>(length));
}

// The list of a combo box takes the focus while it is open; the text is still
// being chosen then.
void NameField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        setCursorPosition(0);
}

} // namespace tiklar
