#pragma once

#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <functional>
#include <vector>

namespace tiklar {

// The pages of a PDF sheet, A4 portrait, drawn from top to bottom in
// sections: each variant, the key. Lengths are in the writer's device units;
// Points converts. The painter's origin is the top left corner of the text
// area, inside margins wide enough for school printers and a hole punch on the
// left. Above the text area every page names its section and says which of
// the section's pages it is; below, it carries its number in the file. So
// that the section's page count is known, what a section's pages hold is kept
// until the section ends, then drawn.
class PdfPages {
public:
    // With duplex, every section fills an even number of pages, an empty page
    // last where needed, so that no sheet printed on both sides holds two.
    PdfPages(QIODevice* device, const QString& title, const QFont& marginFont, bool duplex);
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    QPaintDevice* device() { return &writer_; }
    qreal Points(qreal points) const { return points * kResolution / 72.0; }
    qreal Millimetres(qreal mm) const { return Points(mm * 72.0 / 25.4); }
    // Device units as points, the measure of font sizes.
    qreal InPoints(qreal units) const { return units * 72.0 / kResolution; }
    qreal width() const { return width_; }
    qreal height() const { return height_; }
    // Space left below what the page holds so far.
    qreal spaceLeft() const { return height_ - y_; }

    // Ends the section before, if any, and starts a new one on a new page;
    // label names it in the header of each of its pages.
    void StartSection(const QString& label);
    // The top of a block of this height: on this page when it fits, else at the
    // top of the next one. A block taller than a whole page starts a fresh page
    // and runs off its bottom; nothing the sheet draws is that tall.
    qreal Place(qreal blockHeight);
    // Paints on the current page, with the painter's origin at the text area.
    void Draw(std::function<void(QPainter&)> paint);
    // Moves on by the height of what was drawn at the top Place gave.
    void Advance(qreal blockHeight) { y_ += blockHeight; }
    // The next block starts a new page, unless this one is still empty.
    void BreakPage();
    // Draws the last section and ends the document. False when the painter
    // could not be started on the device.
    bool Finish();
    // Pages drawn so far, those of the sections that have ended.
    int pageCount() const { return pageCount_; }

private:
    static constexpr int kResolution = 1200;
    using Page = std::vector<std::function<void(QPainter&)>>;

    void EndSection();
    void NewPage();
    void DrawMargins(int pageInSection, int sectionPages);

    QPdfWriter writer_;
    QPainter painter_;
    QString title_;
    QFont marginFont_;
    bool duplex_ = false;
    qreal width_ = 0;
    qreal height_ = 0;
    qreal y_ = 0;
    QString label_;
    std::vector<Page> section_;
    int pageCount_ = 0;
    bool started_ = false;
};

} // namespace tiklar
