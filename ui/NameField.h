#pragma once

#include <QLineEdit>

namespace tiklar {

// The text field of a combo box whose names can be wider than the field. A
// line edit scrolls to keep its cursor in view, and after a name is set the
// cursor is at its end, so a long name would show without its first letters.
// This field shows its text from the first letter, cut at the end where it
// does not fit, except while the user is editing it.
class NameField final : public QLineEdit {
    Q_OBJECT

public:
    explicit NameField(QWidget* parent);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void textSet();
};

} // namespace tiklar
