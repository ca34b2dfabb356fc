#include "PdfPages.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>

namespace tiklar {

namespace {

// Millimetres from the edges of the sheet. Most school printers cannot print
// the outer 5 mm; the left margin leaves room for holes.
constexpr qreal kLeftMargin = 20;
constexpr qreal kRightMargin = 15;
constexpr qreal kTopMargin = 15;
constexpr qreal kBottomMargin = 15;
// Baselines of the header and the footer from the nearer edge: their letters
// stay at least 10 mm from it and clear of the text area.
constexpr qreal kHeaderBaseline = 13.5;
constexpr qreal kFooterBaseline = 11.5;
// Between the header's title and the section's name.
constexpr qreal kHeaderGap = 6;

constexpr qreal MillimetresToPoints(qreal mm) {
    return mm * 72.0 / 25.4;
}

} // namespace

PdfPages::PdfPages(QIODevice* device, const QString& title, const QFont& marginFont, bool duplex)
    : writer_(device), title_(title.simplified()), marginFont_(marginFont), duplex_(duplex) {
    writer_.setResolution(kResolution);
    writer_.setTitle(title);
    writer_.setCreator("tiklar-sheet");
    // The margins are kept here rather than in the page layout, so that the
    // header and the footer can go outside the text area.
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

void PdfPages::StartSection(const QString& label, int knownPages) {
    EndSection();
    inSection_ = true;
    label_ = label;
    mode_ = knownPages > 0 ? Mode::Drawn : Mode::Kept;
    knownPages_ = knownPages;
    sectionPage_ = 0;
    BeginPage();
}

void PdfPages::StartCounting() {
    EndSection();
    inSection_ = true;
    mode_ = Mode::Counted;
    sectionPage_ = 0;
    BeginPage();
}

int PdfPages::CountedPages() {
    inSection_ = false;
    return sectionPage_;
}

qreal PdfPages::Place(qreal blockHeight) {
    if (y_ > 0 && blockHeight > spaceLeft())
        BreakPage();
    return y_;
}

void PdfPages::Draw(std::function<void(QPainter&)> paint) {
    if (breakPending_)
        BeginPage();
    if (mode_ == Mode::Kept)
        kept_.back().push_back(std::move(paint));
    else if (mode_ == Mode::Drawn && started_)
        paint(painter_);
}

void PdfPages::BreakPage() {
    if (y_ == 0)
        return;
    if (mode_ == Mode::Drawn && started_)
        DrawMargins(sectionPage_, knownPages_);
    breakPending_ = true;
    y_ = 0;
}

bool PdfPages::Finish() {
    if (!started_)
        return false;
    EndSection();
    return painter_.end();
}

void PdfPages::BeginPage() {
    breakPending_ = false;
    y_ = 0;
    ++sectionPage_;
    if (mode_ == Mode::Kept)
        kept_.emplace_back();
    else if (mode_ == Mode::Drawn && started_)
        NewPage();
}

void PdfPages::EndSection() {
    if (!inSection_ || !started_ || mode_ == Mode::Counted) {
        inSection_ = false;
        kept_.clear();
        return;
    }
    inSection_ = false;
    int pages = knownPages_;
    if (mode_ == Mode::Kept) {
        pages = static_cast<int>(kept_.size());
        for (int page = 0; page < pages; ++page) {
            NewPage();
            for (const auto& paint : kept_[static_cast<std::size_t>(page)])
                paint(painter_);
            DrawMargins(page + 1, pages);
        }
        kept_.clear();
    } else if (!breakPending_) {
        DrawMargins(sectionPage_, knownPages_);
    }
    if (duplex_ && pages % 2 == 1)
        NewPage(); // left empty: the back of the section's last sheet
}

void PdfPages::NewPage() {
    if (pageCount_ > 0)
        writer_.newPage();
    ++pageCount_;
}

void PdfPages::DrawMargins(int pageInSection, int sectionPages) {
    painter_.save();
    painter_.setFont(marginFont_);
    const QFontMetricsF metrics(marginFont_, &writer_);
    const qreal top = Points(MillimetresToPoints(kTopMargin));
    const qreal header = Points(MillimetresToPoints(kHeaderBaseline)) - top;
    const QString where =
        QString("%1, стр. %2 из %3").arg(label_).arg(pageInSection).arg(sectionPages);
    const qreal whereWidth = metrics.horizontalAdvance(where);
    painter_.drawText(QPointF(width_ - whereWidth, header), where);
    // A long title gives way to the section's name.
    const qreal titleRoom = width_ - whereWidth - Points(MillimetresToPoints(kHeaderGap));
    painter_.drawText(QPointF(0, header), metrics.elidedText(title_, Qt::ElideRight, titleRoom));

    const qreal pageHeight = Points(QPageSize(QPageSize::A4).size(QPageSize::Point).height());
    const qreal footer = pageHeight - Points(MillimetresToPoints(kFooterBaseline)) - top;
    const QString number = QString("Страница %1").arg(pageCount_);
    painter_.drawText(QPointF((width_ - metrics.horizontalAdvance(number)) / 2, footer), number);
    painter_.restore();
}

} // namespace tiklar
