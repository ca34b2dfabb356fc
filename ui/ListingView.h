#pragma once

#include <QPlainTextEdit>

#include <cstddef>
#include <optional>
#include <vector>

namespace tiklar {

// The listing of the step view, as tall and wide as its rows, so that it
// never scrolls: the condition row framed, the rows that ran filled in the
// highlight colours, and the loop's row with a mark after it ("← i = 4").
class ListingView final : public QPlainTextEdit {
public:
    explicit ListingView(QWidget* parent = nullptr);

    void SetRows(std::vector<QString> rows);
    void Mark(std::optional<std::size_t> framed, const std::vector<std::size_t>& filled,
              std::optional<std::size_t> loopRow, const QString& loopMark);

    // Where row `row` stands in the view: for the tests and the layout.
    QRect RowRect(std::size_t row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QString> rows_;
    std::optional<std::size_t> framed_;
    std::optional<std::size_t> loopRow_;
    QString loopMark_;
};

} // namespace tiklar
