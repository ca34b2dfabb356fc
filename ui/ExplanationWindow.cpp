#include "ExplanationWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "TrainerTexts.h"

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
    setWindowTitle(QString::fromUtf8(kExplanationTitle));
    txtExplanation = new QPlainTextEdit(this);
    txtExplanation->setObjectName(QStringLiteral("txtExplanation"));
    txtExplanation->setReadOnly(true);
    // Wide tables scroll sideways instead of breaking their rows.
    txtExplanation->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The window would inherit the trainer's narrowed font. No colours are set:
    // the palette's Base and Text follow light and dark themes.
    txtExplanation->setFont(MonospaceFont());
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
// text's own font and layout so that the window grows with the scaling of the
// screen. Called only when the window opens: while it is open it keeps the
// size the user gave it.
void ExplanationWindow::fitToText() {
    const QFontMetricsF metrics(txtExplanation->font());
    const QTextDocument& document = *txtExplanation->document();
    qreal width = 0;
    qreal height = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        width = std::max(width, metrics.horizontalAdvance(block.text()));
        height += document.documentLayout()->blockBoundingRect(block).height();
    }
    // Room for the frame, the margins and the scroll bars should the screen be
    // too small, and one character to spare after the longest line.
    const qreal around = 2 * (txtExplanation->frameWidth() + document.documentMargin()) +
                         txtExplanation->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize wanted(static_cast<int>(std::ceil(width + around + metrics.averageCharWidth())),
                       static_cast<int>(std::ceil(height + around)));
    const QRect screen =
        (parentWidget() ? parentWidget()->screen() : this->screen())->availableGeometry();
    resize(wanted.boundedTo(QSize(screen.width() * 9 / 10, screen.height() * 8 / 10)));
}

} // namespace tiklar
