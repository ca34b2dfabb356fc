#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace tiklar {

// The explanation of one task («Разбор») in a window of its own: not modal, so
// it can stay beside the trainer while the next task is drawn, and closed with
// Escape. It holds its own copy of the text, so a new task leaves it as it is.
class ExplanationWindow final : public QWidget {
    Q_OBJECT

public:
    // A window of its own that closes with the trainer's window.
    explicit ExplanationWindow(QWidget* trainer);

    // Shows text (lines ended by '\n') in place of what was shown and brings
    // the window to the front.
    void Explain(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitToText();

    QPlainTextEdit* txtExplanation = nullptr;
};

} // namespace tiklar
