#include "PdfPages.h"

#include <QPageLayout>
#include <QPageSize>

namespace tiklar {

namespace {

// Millimetres from the edges of the sheet. Most school printers cannot print
// the outer 5 mm; the left margin leaves room for holes.
constexpr qreal kLeftMargin = 20;
constexpr qreal kRightMargin = 15;
constexpr qreal kTopMargin = 15;
constexpr qreal kBottomMargin = 20;
constexpr qreal kFooterBaseline = 11; // above the bottom edge

constexpr qreal MillimetresToPoints(qreal mm) {
    return mm * 72.0 / 25.4;
}

} // namespace

PdfPages::PdfPages(QIODevice* device, const QString& title, const QFont& footerFont)
    : writer_(device), footerFont_(footerFont) {
    writer_.setResolution(kResolution);
    writer_.setTitle(title);
    writer_.setCreator("tiklar-sheet");
    // The margins are kept here rather than in the page layout, so that the
    // footer can go below the text area.
    writer_.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    started_ = painter_.begin(&writer_);
    const QSizeF page = QPageSize(QPageSize::A4).size(QPageSize::Point);
    width_ = Points(page.width() - MillimetresToPoints(kLeftMargin + kRightMargin));
    height_ = Points(page.height() - MillimetresToPoints(kTopMargin + kBottomMargin));
    if (started_)
        painter_.translate(Points(MillimetresToPoints(kLeftMargin)),
                           Points(MillimetresToPoints(kTopMargin)));
}

qreal PdfPages::Place(qreal blockHeight) {
    if (y_ > 0 && blockHeight > spaceLeft())
        BreakPage();
    return y_;
}

void PdfPages::BreakPage() {
    if (y_ == 0)
        return;
    NumberPage();
    writer_.newPage();
    ++pageCount_;
    y_ = 0;
}

bool PdfPages::Finish() {
    if (!started_)
        return false;
    NumberPage();
    return painter_.end();
}

void PdfPages::NumberPage() {
    painter_.setFont(footerFont_);
    const qreal pageHeight = Points(QPageSize(QPageSize::A4).size(QPageSize::Point).height());
    const qreal baseline = pageHeight - Points(MillimetresToPoints(kFooterBaseline + kTopMargin));
    const QString text = QString("Страница %1").arg(pageCount_);
    const qreal textWidth = QFontMetricsF(footerFont_, &writer_).horizontalAdvance(text);
    painter_.drawText(QPointF((width_ - textWidth) / 2, baseline), text);
}

} // namespace tiklar
