#pragma once

#include "MessageBoxes.h"

namespace tiklar {

// The trainer's message boxes as modal QMessageBoxes: no icon, plain text (task
// texts contain "<" and ">"), Russian button captions whether or not Qt's own
// translation is installed. Escape or closing the box chooses Cancel when the
// box has it, otherwise No, and OK in a box that has OK.
class QtMessageBoxes final : public MessageBoxes {
public:
    BoxAnswer Ask(const QString& title, const QString& text, BoxButtons buttons) override;
};

} // namespace tiklar
