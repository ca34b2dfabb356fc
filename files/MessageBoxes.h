#pragma once

#include <QString>

namespace tiklar {

enum class BoxButtons { Ok, YesNo, YesNoCancel };
enum class BoxAnswer { Ok, Yes, No, Cancel };

// Every modal message box of the trainer goes through this interface, so that
// tests can answer them from a script. Texts separate their lines with CR.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a box without icon and returns the button chosen (when the box is
    // closed without a choice: Cancel, or No where there is no Cancel button).
    virtual BoxAnswer Ask(const QString& title, const QString& text, BoxButtons buttons) = 0;
    void Inform(const QString& title, const QString& text) { Ask(title, text, BoxButtons::Ok); }
};

} // namespace tiklar
