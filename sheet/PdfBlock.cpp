/*
 * Lays text out into lines at known positions and paints them later in one pass. Each adding
 * method turns its input into positioned texts and passes them to AddLine, which stacks the line
 * under those before it and grows the block's height, so call order is top-to-bottom order.
 * Measuring is done with the block's device, so the positions hold for a painter on that same
 * device. Draw changes nothing in the block and only shifts its lines to the top it is given.
 */
#include "PdfBlock.h"

#include <QFontMetricsF>
#include <QPen>
#include <QStringList>

#include <algorithm>

namespace tiklar {

// Fills lines greedily and breaks between words at spaces; a run of spaces shrinks to one. Empty
// text gives one empty line, so it still takes up a line's height.
std::vector<QString> PdfBlock::Wrap(const QString& text, const QFontMetricsF& metrics) const {
    std::vector<QString> lines;
    QString line;
    // Without kerning the widths of the words and spaces add up, so each word
    // is measured once rather than every longer line again.
    const qreal space = metrics.horizontalAdvance(' ');
    qreal lineWidth = 0;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        const qreal wordWidth = metrics.horizontalAdvance(word);
        const qreal longer = line.isEmpty() ? wordWidth : lineWidth + space + wordWidth;
        if (longer <= width_) {
            line = line.isEmpty() ? word : line + ' ' + word;
            lineWidth = longer;
            continue;
        }
        // The line is empty when the very first word is too wide; pushing it would leave a blank
        // line above.
        if (!line.isEmpty())
            lines.push_back(line);
        line = word;
        lineWidth = wordWidth;
        // A word wider than the line, such as a long title without spaces,
        // is cut where it reaches the edge.
        while (line.size() > 1 && metrics.horizontalAdvance(line) > width_) {
            // At least one character is cut off each time, even in a width narrower than a letter,
            // so the outer loop ends.
            qsizetype fits = line.size() - 1;
            while (fits > 1 && metrics.horizontalAdvance(line.left(fits)) > width_)
                --fits;
            lines.push_back(line.left(fits));
            line = line.mid(fits);
            lineWidth = metrics.horizontalAdvance(line);
        }
    }
    if (!line.isEmpty() || lines.empty())
        lines.push_back(line);
    return lines;
}

void PdfBlock::AddLine(const QFont& font, std::vector<Text> texts, std::vector<Rule> rules) {
    const QFontMetricsF metrics(font, device_);
    lines_.push_back({font, height_ + metrics.ascent(), std::move(texts), std::move(rules)});
    height_ += metrics.lineSpacing();
}

void PdfBlock::Paragraph(const QString& text, const QFont& font) {
    for (QString& line : Wrap(text, QFontMetricsF(font, device_)))
        AddLine(font, {{0, std::move(line)}});
}

void PdfBlock::CentredParagraph(const QString& text, const QFont& font) {
    const QFontMetricsF metrics(font, device_);
    for (QString& line : Wrap(text, metrics)) {
        const qreal x = (width_ - metrics.horizontalAdvance(line)) / 2;
        AddLine(font, {{x, std::move(line)}});
    }
}

void PdfBlock::Columns(const std::vector<std::vector<QString>>& columns,
                       const std::vector<qreal>& x, const QFont& font) {
    std::size_t rows = 0;
    for (const auto& column : columns)
        rows = std::max(rows, column.size());
    for (std::size_t row = 0; row < rows; ++row) {
        std::vector<Text> texts;
        // x needs an entry for each column. A row of empty cells still takes its height.
        for (std::size_t n = 0; n < columns.size(); ++n)
            if (row < columns[n].size() && !columns[n][row].isEmpty())
                texts.push_back({x[n], columns[n][row]});
        AddLine(font, std::move(texts));
    }
}

void PdfBlock::FormLine(const std::vector<Field>& fields, const QFont& font) {
    const QFontMetricsF metrics(font, device_);
    const qreal space = metrics.horizontalAdvance(' ');
    std::vector<Text> texts;
    std::vector<Rule> rules;
    qreal x = 0;
    for (const Field& field : fields) {
        texts.push_back({x, field.label});
        const qreal from = x + metrics.horizontalAdvance(field.label) + space;
        // With a space of 5, a label 50 wide and a rule of 100, the rule runs from 55 to 155 and
        // the next label starts at 175. A rule to the right edge leaves no room after it, so that
        // field belongs last.
        const qreal to = field.ruleLength > 0 ? from + field.ruleLength : width_;
        rules.push_back({from, to});
        x = to + 4 * space;
    }
    AddLine(font, std::move(texts), std::move(rules));
}

void PdfBlock::Draw(QPainter& painter, qreal top) const {
    painter.save();
    // A thin pen, as a printed form has: 0.6 pt.
    painter.setPen(QPen(Qt::black, 0.6 * device_->logicalDpiY() / 72.0));
    for (const Line& line : lines_) {
        painter.setFont(line.font);
        for (const Text& text : line.texts)
            painter.drawText(QPointF(text.x, top + line.baseline), text.text);
        if (line.rules.empty())
            continue;
        const qreal y = top + line.baseline + QFontMetricsF(line.font, device_).descent() / 3;
        for (const Rule& rule : line.rules)
            painter.drawLine(QPointF(rule.from, y), QPointF(rule.to, y));
    }
    painter.restore();
}

} // namespace tiklar
