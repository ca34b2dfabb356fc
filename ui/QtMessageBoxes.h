#pragma once

#include "MessageBoxes.h"

class QWidget;

namespace tiklar {

// The trainer's message boxes as modal QMessageBoxes: no icon, plain text (task
// texts contain "<" and ">"), Russian button captions whether or not Qt's own
// translation is installed. Enter chooses Yes in a question and OK in any other
// box; Escape or closing the box chooses Cancel when the box has it, otherwise
// No, and OK in a box that has OK. The same in every theme.
//
// Every box belongs to the owner, the main window: it opens centred over it and
// stays in front of it. The window that happens to be active is no substitute:
// there may be none, and the box would then open in a corner of the screen and
// could fall behind the trainer.
class QtMessageBoxes final : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* owner = nullptr) : owner_(owner) {}
    // The window is made after its boxes, which it is given.
    void SetOwner(QWidget* owner) { owner_ = owner; }

    BoxAnswer Ask(const QString& title, const QString& text, BoxButtons buttons) override;

private:
    QWidget* owner_;
};

} // namespace tiklar
