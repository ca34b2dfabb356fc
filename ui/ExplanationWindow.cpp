#include "ExplanationWindow.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tiklar {

namespace {

// The tables line up in columns only in a font whose characters are all as wide.
QFont MonospaceFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

} // namespace

ExplanationWindow::ExplanationWindow(QWidget* trainer) : QWidget(trainer, Qt::Window) {
    setWindowTitle(QStringLiteral("Разбор задания"));
    txtExplanation = new QPlainTextEdit(this);
    txtExplanation->setObjectName(QStringLiteral("txtExplanation"));
    txtExplanation->setReadOnly(true);
    txtExplanation->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                            Qt::TextSelectableByKeyboard);
    // Wide tables scroll sideways instead of breaking their rows.
    txtExplanation->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtExplanation->setFont(MonospaceFont());
    // The window's own font is the trainer's narrowed one; the explanation
    // keeps the palette's Base and Text, so it follows light and dark themes.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtExplanation);
}

void ExplanationWindow::Explain(const QString& text) {
    txtExplanation->setPlainText(text);
    if (!isVisible())
        fitToText();
    show();
    raise();
    activateWindow();
    txtExplanation->setFocus();
}

// Escape reaches the window because the read-only text ignores it.
void ExplanationWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    close();
}

// Large enough for the whole text where the screen allows, measured in the
// text's font so that the window grows with the scaling of the screen. Called
// only when the window opens: while it is open it keeps the size the user gave it.
void ExplanationWindow::fitToText() {
    const QFontMetrics metrics(txtExplanation->font());
    const QStringList lines = txtExplanation->toPlainText().split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int margins =
        2 * (txtExplanation->frameWidth() +
             static_cast<int>(std::ceil(txtExplanation->document()->documentMargin())));
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize wanted(widest + margins + scrollBar + metrics.averageCharWidth(),
                       metrics.lineSpacing() * static_cast<int>(lines.size()) + margins +
                           scrollBar);
    const QRect screen =
        (parentWidget() ? parentWidget()->screen() : this->screen())->availableGeometry();
    resize(wanted.boundedTo(QSize(screen.width() * 9 / 10, screen.height() * 8 / 10)));
}

} // namespace tiklar
