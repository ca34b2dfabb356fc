#pragma once

#include <QLocale>
#include <QString>
#include <QWidget>

#include <vector>

#include "HistoryProgress.h"

namespace tiklar {

// The share of right answers week by week: one line over all families and
// one for each of the weakest. Drawn in the palette's colours, so that it
// reads in light and dark themes alike; a week without answers leaves a gap.
class WeekChart final : public QWidget {
    Q_OBJECT

public:
    struct Series {
        QString name;
        std::vector<WeekShare> weeks;
    };

    explicit WeekChart(QWidget* parent, QLocale locale);
    void Show(std::vector<Series> series);
    // The colour of series n: the palette's text for the first, then colours
    // chosen for the window's lightness.
    QColor SeriesColour(std::size_t n) const;

    QSize sizeHint() const override { return {640, 240}; }
    QSize minimumSizeHint() const override { return {360, 180}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLocale locale_;
    std::vector<Series> series_;
};

} // namespace tiklar
