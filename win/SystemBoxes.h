#pragma once

#include <windows.h>

#include "MessageBoxes.h"

namespace tiklar::win {

// The trainer's message boxes through MessageBoxW: no icon, the box belongs to
// the trainer's window, Russian button captions whatever the language of
// Windows. Enter chooses Yes in a question and OK in any other box (the first
// button is the default); Escape chooses Cancel where the box has it, No in a
// Yes/No question, OK where there is OK, as on Linux. The verdict's "Разбор"
// is the box's help button under another caption: it closes the box like OK.
class SystemBoxes final : public MessageBoxes {
public:
    explicit SystemBoxes(HWND owner = nullptr) : owner_(owner) {}
    void SetOwner(HWND owner) { owner_ = owner; }

    BoxAnswer Ask(const std::string& title, const std::string& text, BoxButtons buttons) override;

private:
    HWND owner_;
};

} // namespace tiklar::win
