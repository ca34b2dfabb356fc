#pragma once

#include <string>

namespace tiklar::win {

// OkExplain is the verdict box of a task that can be explained: OK, the
// default, and "Разбор" beside it.
enum class BoxButtons { Ok, YesNo, YesNoCancel, OkExplain };
enum class BoxAnswer { Ok, Yes, No, Cancel, Explain };

// Every modal message box of the trainer goes through this interface, so that
// tests can answer them from a script. Texts are UTF-8, lines separated by CR.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a box without icon and returns the button chosen (when the box is
    // closed without a choice: Cancel, or No where there is no Cancel button,
    // or OK where there is OK).
    virtual BoxAnswer Ask(const std::string& title, const std::string& text,
                          BoxButtons buttons) = 0;
    void Inform(const std::string& title, const std::string& text) {
        Ask(title, text, BoxButtons::Ok);
    }
};

} // namespace tiklar::win
