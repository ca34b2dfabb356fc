#pragma once

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QString>

#include <vector>

namespace tiklar {

// A piece of a page that is never split: a task, a heading, one explanation of
// the key. It is laid out in full first, so that its height is known before
// the page break is decided, then drawn at the top the page gives it.
class PdfBlock {
public:
    PdfBlock(QPaintDevice* device, qreal width) : device_(device), width_(width) {}

    // Word-wrapped to the width.
    void Paragraph(const QString& text, const QFont& font);
    void CentredParagraph(const QString& text, const QFont& font);
    // Texts side by side on each line, column n starting at x[n], each drawn as
    // it stands, never wrapped; a column shorter than the others leaves its
    // place empty. Monospace rows keep their leading spaces as indents.
    void Columns(const std::vector<std::vector<QString>>& columns, const std::vector<qreal>& x,
                 const QFont& font);
    // A line to write on by hand: each label, then a rule of its length in
    // device units (0: on to the right edge), the next label after a gap.
    struct Field {
        QString label;
        qreal ruleLength;
    };
    void FormLine(const std::vector<Field>& fields, const QFont& font);
    void Gap(qreal height) { height_ += height; }

    qreal height() const { return height_; }
    void Draw(QPainter& painter, qreal top) const;

private:
    struct Text {
        qreal x;
        QString text;
    };
    struct Rule {
        qreal from;
        qreal to;
    };
    struct Line {
        QFont font;
        qreal baseline; // from the top of the block
        std::vector<Text> texts;
        std::vector<Rule> rules; // just below the baseline
    };

    std::vector<QString> Wrap(const QString& text, const QFontMetricsF& metrics) const;
    void AddLine(const QFont& font, std::vector<Text> texts, std::vector<Rule> rules = {});

    QPaintDevice* device_;
    qreal width_;
    qreal height_ = 0;
    std::vector<Line> lines_;
};

} // namespace tiklar
