#include "PdfKeyTable.h"

#include <QFontMetricsF>
#include <QPen>

#include <algorithm>

#include "FormatAnswer.h"

namespace tiklar {

namespace {

struct TableGeometry {
    QFont font;
    QFont headFont;
    qreal rowHeight = 0;
    qreal labelWidth = 0;
    qreal cellWidth = 0;
    qreal copyGap = 0;
    int tasksPerBand = 0;
    int copiesAcross = 1;

    qreal CopyWidth(int columns) const { return labelWidth + columns * cellWidth; }
};

TableGeometry Measure(PdfPages& pages, const PdfFonts& fonts, int variants, int tasks) {
    TableGeometry g;
    g.font = fonts.body;
    g.font.setPointSizeF(10);
    g.headFont = g.font;
    g.headFont.setBold(true);
    const QFontMetricsF metrics(g.headFont, pages.device());
    const qreal padding = pages.Points(4);
    g.rowHeight = metrics.height() + pages.Points(4);
    g.labelWidth = std::max(metrics.horizontalAdvance("Вариант"),
                            metrics.horizontalAdvance(QString::number(variants))) +
                   2 * padding;
    // Room for the widest answer a 16-bit c can give.
    g.cellWidth = std::max(metrics.horizontalAdvance("-32768"),
                           metrics.horizontalAdvance(QString::number(tasks))) +
                  2 * padding;
    g.copyGap = pages.Points(12);
    g.tasksPerBand =
        std::clamp(static_cast<int>((pages.width() - g.labelWidth) / g.cellWidth), 1, tasks);
    if (g.tasksPerBand == tasks)
        g.copiesAcross = std::max(
            1, static_cast<int>((pages.width() + g.copyGap) / (g.CopyWidth(tasks) + g.copyGap)));
    return g;
}

void Cell(QPainter& painter, const QRectF& cell, const QString& text) {
    painter.drawRect(cell);
    painter.drawText(cell, Qt::AlignCenter, text);
}

// One copy of the table: the head row, then variants first to first + rows - 1
// for the tasks of one band.
void DrawCopy(QPainter& painter, const TableGeometry& g, QPointF topLeft, int firstVariant,
              int rows, int firstTask, int columns, int tasks, const std::vector<int16_t>& finals) {
    painter.setFont(g.headFont);
    Cell(painter, QRectF(topLeft, QSizeF(g.labelWidth, g.rowHeight)), "Вариант");
    for (int t = 0; t < columns; ++t)
        Cell(painter,
             QRectF(topLeft + QPointF(g.labelWidth + t * g.cellWidth, 0),
                    QSizeF(g.cellWidth, g.rowHeight)),
             QString::number(firstTask + t + 1));
    for (int r = 0; r < rows; ++r) {
        const int variant = firstVariant + r;
        const qreal y = topLeft.y() + (r + 1) * g.rowHeight;
        painter.setFont(g.headFont);
        Cell(painter, QRectF(QPointF(topLeft.x(), y), QSizeF(g.labelWidth, g.rowHeight)),
             QString::number(variant + 1));
        painter.setFont(g.font);
        for (int t = 0; t < columns; ++t) {
            const int16_t c = finals[static_cast<std::size_t>(variant * tasks + firstTask + t)];
            Cell(painter,
                 QRectF(QPointF(topLeft.x() + g.labelWidth + t * g.cellWidth, y),
                        QSizeF(g.cellWidth, g.rowHeight)),
                 QString::fromStdString(FormatAnswer(c)).trimmed());
        }
    }
}

} // namespace

void DrawKeyTable(PdfPages& pages, const PdfFonts& fonts, int variants, int tasks,
                  const std::vector<int16_t>& finals) {
    const TableGeometry g = Measure(pages, fonts, variants, tasks);
    QPainter& painter = pages.painter();
    painter.save();
    painter.setPen(QPen(Qt::black, pages.Points(0.5)));
    for (int firstTask = 0; firstTask < tasks; firstTask += g.tasksPerBand) {
        const int columns = std::min(g.tasksPerBand, tasks - firstTask);
        for (int variant = 0; variant < variants;) {
            const int left = variants - variant;
            const int rowsFit = static_cast<int>(pages.spaceLeft() / g.rowHeight) - 1;
            // A head row with one or two variants under it at the foot of a
            // page is no use; they go to the next page with the rest.
            if (rowsFit < std::min(left, 3) && pages.spaceLeft() < pages.height()) {
                pages.BreakPage();
                continue;
            }
            const int rows =
                std::max(1, std::min(rowsFit, (left + g.copiesAcross - 1) / g.copiesAcross));
            const qreal top = pages.Place(0);
            for (int copy = 0; copy < g.copiesAcross && variant < variants; ++copy) {
                const int inCopy = std::min(rows, variants - variant);
                DrawCopy(painter, g, QPointF(copy * (g.CopyWidth(columns) + g.copyGap), top),
                         variant, inCopy, firstTask, columns, tasks, finals);
                variant += inCopy;
            }
            pages.Advance((rows + 1) * g.rowHeight + pages.Points(10));
        }
    }
    painter.restore();
}

} // namespace tiklar
