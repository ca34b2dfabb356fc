#include "ListingView.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

#include "MonospaceFont.h"

namespace tiklar {

namespace {

// After the loop's row, the current i.
QString WithMark(const QString& row, const QString& mark) {
    return row + QStringLiteral("   ← ") + mark;
}

} // namespace

ListingView::ListingView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(MonospaceFont());
    // The arrow keys step through the loop instead of moving a cursor here.
    setFocusPolicy(Qt::NoFocus);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ListingView::SetRows(std::vector<QString> rows) {
    rows_ = std::move(rows);
    framed_.reset();
    setPlainText(rows_.empty() ? QString() : QStringList(rows_.begin(), rows_.end()).join('\n'));
    updateGeometry();
}

void ListingView::Mark(std::optional<std::size_t> framed, const std::vector<std::size_t>& filled,
                       std::optional<std::size_t> loopRow, const QString& loopMark) {
    QList<QTextEdit::ExtraSelection> selections;
    for (std::size_t row : filled) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document()->findBlockByNumber(static_cast<int>(row)));
        selection.format.setBackground(palette().color(QPalette::Highlight));
        selection.format.setForeground(palette().color(QPalette::HighlightedText));
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        selections.append(selection);
    }
    setExtraSelections(selections);
    framed_ = framed;
    loopRow_ = loopMark.isEmpty() ? std::nullopt : loopRow;
    loopMark_ = loopMark;
    viewport()->update();
}

QRect ListingView::RowRect(std::size_t row) const {
    const QTextBlock block = document()->findBlockByNumber(static_cast<int>(row));
    if (!block.isValid())
        return {};
    const QRectF shown = blockBoundingGeometry(block).translated(contentOffset());
    return shown.toAlignedRect().translated(viewport()->pos());
}

QSize ListingView::sizeHint() const {
    const QFontMetricsF metrics(font());
    qreal width = 0;
    // The mark after the loop's row needs room of its own.
    const qreal mark = metrics.horizontalAdvance(WithMark(QString(), QStringLiteral("i = -00")));
    for (const QString& row : rows_)
        width = std::max(width, metrics.horizontalAdvance(row) + mark);
    const qreal around = 2 * (frameWidth() + document()->documentMargin());
    // The rows as the document lays them out: a row can be taller than the
    // font's line spacing (leading, rounding at some scalings), and the view
    // never scrolls, so a height counted in line spacings cuts off the bottom
    // of the last row in some themes.
    qreal height = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        height += std::ceil(document()->documentLayout()->blockBoundingRect(block).height());
    height = std::max(height, metrics.lineSpacing());
    return {static_cast<int>(std::ceil(width + around + metrics.averageCharWidth())),
            static_cast<int>(std::ceil(height + around))};
}

// The frame of the condition row in the highlight colour goes under the text,
// a pixel beyond the row above and below, so that it never cuts the tops of
// the letters; the mark after the loop's row goes over it. Neither changes
// the text, so a step lays out nothing anew.
void ListingView::paintEvent(QPaintEvent* event) {
    const auto rowAt = [&](std::size_t row) {
        const QTextBlock block = document()->findBlockByNumber(static_cast<int>(row));
        return block.isValid() ? blockBoundingGeometry(block).translated(contentOffset())
                               : QRectF();
    };
    if (framed_) {
        QRectF row = rowAt(*framed_);
        if (!row.isNull()) {
            QPainter under(viewport());
            row.setLeft(0);
            row.setRight(viewport()->width());
            under.setPen(QPen(palette().color(QPalette::Highlight), 2));
            under.drawRect(row.adjusted(1, 0, -1, 0));
        }
    }
    QPlainTextEdit::paintEvent(event);
    if (!loopRow_ || *loopRow_ >= rows_.size())
        return;
    QPainter painter(viewport());
    QRectF row = rowAt(*loopRow_);
    row.setLeft(row.left() + document()->documentMargin() +
                QFontMetricsF(font()).horizontalAdvance(rows_[*loopRow_]));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, WithMark(QString(), loopMark_));
}

} // namespace tiklar
