/*
 * Sizes the answer table to the page, cuts it into bands of tasks and runs of variants, and hands
 * each piece to the pages as a paint callback. Measure settles one geometry for the whole table
 * first, so the pieces share one font and cell size. The bands then go down the page one after
 * another; within a band each pass lays copies side by side, advances the page past them and goes
 * on with the variants left.
 */
#include "PdfKeyTable.h"

#include <QFontMetricsF>
#include <QPen>

#include <algorithm>

namespace tiklar {

namespace {

// Columns that always stand in one band, so that a variant's answers read in one row.
constexpr int kWholeBand = 10;
constexpr qreal kLargestPoints = 10;
constexpr qreal kSmallestPoints = 6;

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

// Widths are taken in the bold head font, though answers are drawn in the regular one, so that one
// cell width serves both. At 10 points the padding is 4 points on each side.
TableGeometry MeasureAt(PdfPages& pages, const PdfFonts& fonts, qreal points,
                        const std::vector<std::vector<QString>>& answers, int tasks) {
    TableGeometry g;
    g.font = fonts.body;
    g.font.setPointSizeF(points);
    g.headFont = g.font;
    g.headFont.setBold(true);
    const QFontMetricsF metrics(g.headFont, pages.device());
    const qreal padding = pages.Points(points * 0.4);
    g.rowHeight = metrics.height() + pages.Points(points * 0.4);
    g.labelWidth = std::max(metrics.horizontalAdvance("Вариант"),
                            metrics.horizontalAdvance(QString::number(answers.size()))) +
                   2 * padding;
    qreal widest = metrics.horizontalAdvance(QString::number(tasks));
    for (const auto& row : answers)
        for (const QString& answer : row)
            widest = std::max(widest, metrics.horizontalAdvance(answer));
    g.cellWidth = widest + 2 * padding;
    g.copyGap = pages.Points(12);
    return g;
}

TableGeometry Measure(PdfPages& pages, const PdfFonts& fonts,
                      const std::vector<std::vector<QString>>& answers, int tasks) {
    const int whole = std::min(tasks, kWholeBand);
    TableGeometry g;
    // Tries 10, 9.5 and so on down to 6 points until the first ten columns, or all when there are
    // fewer, fit the width. When none fits, the 6 point geometry stays and the band is narrowed
    // below.
    for (qreal points = kLargestPoints; points >= kSmallestPoints; points -= 0.5) {
        g = MeasureAt(pages, fonts, points, answers, tasks);
        if (g.CopyWidth(whole) <= pages.width())
            break;
    }
    // On a width of 500 with labels of 60 and cells of 40, 11 columns fit, so 25 tasks make bands
    // of 11, 11 and 3.
    g.tasksPerBand =
        std::clamp(static_cast<int>((pages.width() - g.labelWidth) / g.cellWidth), 1, tasks);
    // n copies need n - 1 gaps, so one gap is added to the width before dividing: a width of 500
    // with copies of 160 and gaps of 12 gives 512 / 172, so 2 copies.
    if (g.tasksPerBand == tasks)
        g.copiesAcross = std::max(
            1, static_cast<int>((pages.width() + g.copyGap) / (g.CopyWidth(tasks) + g.copyGap)));
    return g;
}

void Cell(QPainter& painter, const QRectF& cell, const QString& text) {
    painter.drawRect(cell);
    painter.drawText(cell, Qt::AlignCenter, text);
}

// One copy of the table: the head row, then a row for each of the variants
// from first on, with the answers of the band's tasks.
struct Copy {
    QPointF topLeft;
    // Counted from zero, as firstTask is; DrawCopy adds 1 to what it prints.
    int firstVariant;
    int firstTask;
    int columns;
    std::vector<std::vector<QString>> rows;
};

void DrawCopy(QPainter& painter, const TableGeometry& g, qreal pen, const Copy& copy) {
    painter.save();
    painter.setPen(QPen(Qt::black, pen));
    painter.setFont(g.headFont);
    Cell(painter, QRectF(copy.topLeft, QSizeF(g.labelWidth, g.rowHeight)), "Вариант");
    for (int t = 0; t < copy.columns; ++t)
        Cell(painter,
             QRectF(copy.topLeft + QPointF(g.labelWidth + t * g.cellWidth, 0),
                    QSizeF(g.cellWidth, g.rowHeight)),
             QString::number(copy.firstTask + t + 1));
    for (std::size_t r = 0; r < copy.rows.size(); ++r) {
        const qreal y = copy.topLeft.y() + (static_cast<qreal>(r) + 1) * g.rowHeight;
        painter.setFont(g.headFont);
        Cell(painter, QRectF(QPointF(copy.topLeft.x(), y), QSizeF(g.labelWidth, g.rowHeight)),
             QString::number(copy.firstVariant + static_cast<int>(r) + 1));
        painter.setFont(g.font);
        // A variant with fewer tasks still gets its boxes, left empty, so the grid stays whole.
        for (int t = 0; t < copy.columns; ++t) {
            const auto& row = copy.rows[r];
            Cell(painter,
                 QRectF(QPointF(copy.topLeft.x() + g.labelWidth + t * g.cellWidth, y),
                        QSizeF(g.cellWidth, g.rowHeight)),
                 static_cast<std::size_t>(t) < row.size() ? row[static_cast<std::size_t>(t)]
                                                          : QString());
        }
    }
    painter.restore();
}

} // namespace

void DrawKeyTable(PdfPages& pages, const PdfFonts& fonts,
                  const std::vector<std::vector<QString>>& answers) {
    std::size_t mostTasks = 0;
    for (const auto& row : answers)
        mostTasks = std::max(mostTasks, row.size());
    const int tasks = static_cast<int>(mostTasks);
    const int variants = static_cast<int>(answers.size());
    const TableGeometry g = Measure(pages, fonts, answers, tasks);
    const qreal pen = pages.Points(0.5);
    for (int firstTask = 0; firstTask < tasks; firstTask += g.tasksPerBand) {
        const int columns = std::min(g.tasksPerBand, tasks - firstTask);
        for (int variant = 0; variant < variants;) {
            const int left = variants - variant;
            // One row is taken off for the head row.
            const int rowsFit = static_cast<int>(pages.spaceLeft() / g.rowHeight) - 1;
            // A head row with one or two variants under it at the foot of a
            // page is no use; they go to the next page with the rest.
            if (rowsFit < std::min(left, 3) && pages.spaceLeft() < pages.height()) {
                // An empty page never gets here: BreakPage would do nothing on it and the loop
                // would not end.
                pages.BreakPage();
                continue;
            }
            // Rounded up, so the last copy is the short one: 23 variants in 2 copies give 12 and
            // 11 rows when the page has room. At least one row is drawn, so the loop moves on.
            const int rows =
                std::max(1, std::min(rowsFit, (left + g.copiesAcross - 1) / g.copiesAcross));
            const qreal top = pages.Place(0);
            for (int n = 0; n < g.copiesAcross && variant < variants; ++n) {
                const int inCopy = std::min(rows, variants - variant);
                Copy copy{QPointF(n * (g.CopyWidth(columns) + g.copyGap), top),
                          variant,
                          firstTask,
                          columns,
                          {}};
                for (int v = variant; v < variant + inCopy; ++v) {
                    const auto& row = answers[static_cast<std::size_t>(v)];
                    // In a band with firstTask 11, a row of 8 answers gives 8 for both ends: an
                    // empty range rather than one past its end.
                    const auto from = std::min(row.size(), static_cast<std::size_t>(firstTask));
                    const auto to =
                        std::min(row.size(), static_cast<std::size_t>(firstTask + columns));
                    copy.rows.emplace_back(row.begin() + static_cast<std::ptrdiff_t>(from),
                                           row.begin() + static_cast<std::ptrdiff_t>(to));
                }
                // Captured by value, since a section kept until its end runs this after the locals
                // here are gone.
                pages.Draw([g, pen, copy = std::move(copy)](QPainter& painter) {
                    DrawCopy(painter, g, pen, copy);
                });
                variant += inCopy;
            }
            // The first copy has the full number of rows and none is taller; the 1 is the head
            // row.
            pages.Advance((rows + 1) * g.rowHeight + pages.Points(10));
        }
    }
}

} // namespace tiklar
