/*
 * Paints a line chart of weekly shares between 0 and 100 %, with dates below and a legend under
 * them. Show only stores the series and asks for a repaint; paintEvent works everything out again
 * from the current size, font and palette, so a resize or a theme change needs no extra step. The
 * first series sets the weeks of the horizontal axis, and the others are placed on it by index, so
 * they should cover the same weeks in the same order.
 */
#include "WeekChart.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tiklar {

namespace {

// Apart from each other and from the window in either theme.
constexpr QRgb kOnLight[] = {0xc2410c, 0x15803d, 0x1d4ed8};
constexpr QRgb kOnDark[] = {0xfb923c, 0x4ade80, 0x60a5fa};

// HSL lightness runs from 0 for black to 255 for white, so 128 splits the range in half.
bool IsDark(const QColor& background) {
    return background.lightness() < 128;
}

} // namespace

WeekChart::WeekChart(QWidget* parent, QLocale locale)
    : QWidget(parent), locale_(std::move(locale)) {
    setObjectName(QStringLiteral("weekChart"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void WeekChart::Show(std::vector<Series> series) {
    series_ = std::move(series);
    update();
}

QColor WeekChart::SeriesColour(std::size_t n) const {
    if (n == 0)
        return palette().color(QPalette::WindowText);
    const QRgb* colours = IsDark(palette().color(QPalette::Window)) ? kOnDark : kOnLight;
    // Colours repeat after three: series 4 gets (4 - 1) % 3 = 0, the same as series 1. The
    // constants carry no alpha, but this QColor constructor ignores it and gives an opaque colour.
    return QColor(colours[(n - 1) % 3]);
}

void WeekChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::WindowText);
    QColor grid = text;
    grid.setAlpha(60);
    const QFontMetrics metrics = fontMetrics();
    // One legend line per series, under the week labels.
    const int legendLine = metrics.height() + 4;
    const int legendHeight = legendLine * static_cast<int>(series_.size());
    const int left = metrics.horizontalAdvance(QStringLiteral("100 %")) + 10;
    // The right margin is one date wide, so the last label, centred on its week, is not cut off.
    // For a height of 240, a font height of 16 and three series, the legend takes 60 and the plot
    // 240 - 20 - 16 - 60 = 144.
    const QRect plot(left, 8,
                     width() - left - metrics.horizontalAdvance(QStringLiteral("00.00.00")),
                     height() - 20 - metrics.height() - legendHeight);
    // Also protects the code below, which reads series_[0] and divides by the number of weeks less
    // one.
    if (plot.width() < 20 || plot.height() < 20 || series_.empty() || series_[0].weeks.empty())
        return;

    painter.setFont(font());
    for (int percent = 0; percent <= 100; percent += 25) {
        const int y = plot.bottom() - plot.height() * percent / 100;
        painter.setPen(QPen(grid, 1));
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(text);
        painter.drawText(QRect(0, y - metrics.height() / 2, plot.left() - 6, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(percent) + " %");
    }

    const auto weeks = static_cast<int>(series_[0].weeks.size());
    auto xOf = [&](int n) {
        // A single week goes in the middle, as the formula would divide by zero.
        return weeks == 1 ? plot.center().x() : plot.left() + plot.width() * n / (weeks - 1);
    };
    // As many week labels as fit, each under its week.
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("00.00.00")) + 12;
    // With 20 weeks, labels 72 wide and a plot of 400, this is 1440 / 400 + 1 = 4, so every fourth
    // week is labelled, about 84 pixels apart.
    const int every = std::max(1, (weeks * labelWidth) / std::max(1, plot.width()) + 1);
    painter.setPen(text);
    for (int n = 0; n < weeks; n += every) {
        // Read as UTC, so the viewer's time zone cannot shift the start of a week to another day.
        const QDate day = QDateTime::fromSecsSinceEpoch(
                              series_[0].weeks[static_cast<std::size_t>(n)].weekStart, Qt::UTC)
                              .date();
        const QString label = locale_.toString(day, QStringLiteral("dd.MM.yy"));
        const int x = xOf(n);
        painter.drawText(QRect(x - labelWidth / 2, plot.bottom() + 4, labelWidth, metrics.height()),
                         Qt::AlignCenter, label);
    }

    // Runs backwards so that the first series, the thicker line, is painted last and lies on top.
    // The decrement inside the test keeps the unsigned index from wrapping below zero.
    for (std::size_t s = series_.size(); s-- > 0;) {
        const QColor colour = SeriesColour(s);
        painter.setPen(QPen(colour, s == 0 ? 3 : 2));
        painter.setBrush(colour);
        QPainterPath path;
        bool open = false;
        const auto& data = series_[s].weeks;
        for (int n = 0; n < static_cast<int>(data.size()); ++n) {
            const WeekShare& week = data[static_cast<std::size_t>(n)];
            if (week.answered == 0) {
                // The next answered week then starts a new piece of the path, and no line crosses
                // the gap.
                open = false;
                continue;
            }
            const QPointF at(xOf(n), plot.bottom() - plot.height() * week.Share());
            if (open)
                path.lineTo(at);
            else
                path.moveTo(at);
            open = true;
            // The dot keeps a week visible when both its neighbours are empty and no line reaches
            // it.
            painter.drawEllipse(at, 3, 3);
        }
        // With the brush still set, drawPath would fill the area enclosed by the line.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }

    int y = plot.bottom() + 8 + metrics.height();
    for (std::size_t s = 0; s < series_.size(); ++s, y += legendLine) {
        painter.setPen(QPen(SeriesColour(s), s == 0 ? 3 : 2));
        painter.drawLine(plot.left(), y + legendLine / 2, plot.left() + 24, y + legendLine / 2);
        painter.setPen(text);
        painter.drawText(QRect(plot.left() + 32, y, plot.width() - 32, legendLine),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(series_[s].name, Qt::ElideRight, plot.width() - 32));
    }
}

} // namespace tiklar
