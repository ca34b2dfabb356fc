#pragma once

#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

namespace tiklar {

// The pages of a PDF sheet, A4 portrait, drawn from top to bottom. Lengths are
// in the writer's device units; Points converts. The painter's origin is the
// top left corner of the text area, inside margins wide enough for school
// printers and a hole punch on the left. Every page carries its number in the
// footer.
class PdfPages {
public:
    PdfPages(QIODevice* device, const QString& title, const QFont& footerFont);
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    QPaintDevice* device() { return &writer_; }
    QPainter& painter() { return painter_; }
    qreal Points(qreal points) const { return points * kResolution / 72.0; }
    qreal width() const { return width_; }
    qreal height() const { return height_; }
    // Space left below what the page holds so far.
    qreal spaceLeft() const { return height_ - y_; }

    // The top of a block of this height: on this page when it fits, else at the
    // top of the next one. A block taller than a whole page starts a fresh page
    // and runs off its bottom; nothing the sheet draws is that tall.
    qreal Place(qreal blockHeight);
    // Moves on by the height of what was drawn at the top Place gave.
    void Advance(qreal blockHeight) { y_ += blockHeight; }
    // The next block starts a new page, unless this one is still empty.
    void BreakPage();
    // Numbers the last page and ends the document. False when the painter could
    // not be started on the device.
    bool Finish();
    int pageCount() const { return pageCount_; }

private:
    static constexpr int kResolution = 1200;

    void NumberPage();

    QPdfWriter writer_;
    QPainter painter_;
    QFont footerFont_;
    qreal width_ = 0;
    qreal height_ = 0;
    qreal y_ = 0;
    int pageCount_ = 1;
    bool started_ = false;
};

} // namespace tiklar
