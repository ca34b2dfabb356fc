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
// the section's pages it is, of how many; below, it carries its number in the
// file. A section whose page count is not known beforehand keeps what its
// pages hold until it ends, then draws them; a long one is better laid out
// once for counting only, then drawn as it goes with the count it gave, so
// that its pages need not be kept.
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
    // label names it in the header of each of its pages. With knownPages, the
    // section's pages are drawn as they go and the header counts that many.
    void StartSection(const QString& label, int knownPages = 0);
    // Ends the section before and starts one that only counts its pages:
    // nothing of it is drawn, until CountedPages says how many it took.
    void StartCounting();
    int CountedPages();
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

    enum class Mode {
        Kept,    // drawn when the section ends
        Drawn,   // drawn as it goes
        Counted, // never drawn
    };

    void EndSection();
    void BeginPage();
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
    Mode mode_ = Mode::Kept;
    bool inSection_ = false;
    // A page break asked for: the next page begins with the next thing drawn,
    // so that no section ends in an empty page.
    bool breakPending_ = false;
    int sectionPage_ = 0; // pages begun in the section
    int knownPages_ = 0;
    std::vector<Page> kept_;
    int pageCount_ = 0;
    bool started_ = false;
};

} // namespace tiklar
