/*
 * Lays out and paints a table of array cells, with captions on the left and two or three rows.
 * Show replaces the whole state and asks for a new layout and a repaint; sizeHint and paintEvent
 * then work from that state independently. Both use the same cell width, caption width and row
 * height of one and a half font heights, so a change to one must be made in the other or the
 * drawing is cut off.
 */
#include "ArrayStrip.h"

#include <QPainter>

#include <algorithm>

#include "StepCheck.h"

namespace tiklar {

namespace {

bool Holds(const std::vector<int>& indices, int index) {
    return std::find(indices.begin(), indices.end(), index) != indices.end();
}

} // namespace

ArrayStrip::ArrayStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("arrayStrip"));
    // With a fixed policy the layout gives the widget exactly its sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The compared and exchanged lists hold indices of the array, counted from lowBound, not positions
// in the vectors. A non-empty after must be as long as before, since painting reads both at the
// same positions.
void ArrayStrip::Show(int lowBound, std::vector<int> before, std::vector<int> after,
                      std::vector<int> compared, std::vector<int> exchanged) {
    lowBound_ = lowBound;
    before_ = std::move(before);
    after_ = std::move(after);
    compared_ = std::move(compared);
    exchanged_ = std::move(exchanged);
    // The size depends on the number of cells and rows, so the layout must ask for it again;
    // update alone would repaint at the old size.
    updateGeometry();
    update();
}

// Room for the widest value the cells hold (-5 to 14, indices up to 10).
int ArrayStrip::cellWidth() const {
    return fontMetrics().horizontalAdvance(QStringLiteral("-55")) + fontMetrics().height();
}

int ArrayStrip::captionWidth() const {
    // All captions are measured, even that of a row not shown yet, so the cells don't shift
    // sideways when the third row appears.
    int width = 0;
    for (const char* caption : kArrayRowCaptions)
        width = std::max(width, fontMetrics().horizontalAdvance(QString::fromUtf8(caption)));
    return width + fontMetrics().averageCharWidth();
}

QSize ArrayStrip::sizeHint() const {
    if (before_.empty())
        return {0, 0};
    const int rowHeight = fontMetrics().height() * 3 / 2;
    // With a font height of 16 a row takes 24 pixels: two rows need 50, three need 74.
    return {captionWidth() + cellWidth() * static_cast<int>(before_.size()) + 2,
            rowHeight * rowCount() + 2};
}

void ArrayStrip::paintEvent(QPaintEvent*) {
    if (before_.empty())
        return;
    QPainter painter(this);
    const int cell = cellWidth();
    const int rowHeight = fontMetrics().height() * 3 / 2;
    const int left = captionWidth();
    const QPalette& colours = palette();
    for (int row = 0; row < rowCount(); ++row) {
        const int top = row * rowHeight;
        painter.setPen(colours.color(QPalette::WindowText));
        painter.drawText(QRect(0, top, left, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromUtf8(kArrayRowCaptions[row]));
        for (std::size_t n = 0; n < before_.size(); ++n) {
            // With a low bound of 3 the first cell, n = 0, has index 3.
            const int index = lowBound_ + static_cast<int>(n);
            const QRect box(left + cell * static_cast<int>(n), top, cell, rowHeight);
            // The margin keeps neighbouring cells apart and leaves room for the frame, whose
            // 2-pixel pen is centred on the edge of this rectangle.
            const QRect inner = box.adjusted(2, 2, -2, -2);
            QString text = QString::number(index);
            QPalette::ColorRole textRole = QPalette::WindowText;
            if (row == 1) {
                text = QString::number(before_[n]);
                painter.fillRect(inner, colours.color(QPalette::Base));
                textRole = QPalette::Text;
                if (Holds(compared_, index)) {
                    painter.setPen(QPen(colours.color(QPalette::Text), 2));
                    painter.drawRect(inner);
                }
            } else if (row == 2) {
                text = QString::number(after_[n]);
                const bool exchanged = Holds(exchanged_, index);
                painter.fillRect(inner,
                                 colours.color(exchanged ? QPalette::Highlight : QPalette::Base));
                textRole = exchanged ? QPalette::HighlightedText : QPalette::Text;
            }
            // The pen is set after the frame, which may have changed it, and for each cell, as the
            // colour must suit the fill just drawn.
            painter.setPen(colours.color(textRole));
            painter.drawText(inner, Qt::AlignCenter, text);
        }
    }
}

} // namespace tiklar
