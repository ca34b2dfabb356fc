#pragma once

#include <QWidget>

#include <vector>

namespace tiklar {

// The cells of A in one step: a row of indices, the values before the pass
// with the compared cells framed, and, once the pass is shown, the values
// after it with the exchanged cells filled in the highlight colour. Drawn in
// the palette's colours, so light and dark themes both hold.
class ArrayStrip final : public QWidget {
    Q_OBJECT

public:
    explicit ArrayStrip(QWidget* parent = nullptr);

    // after empty: the pass is not shown yet, only the row before it.
    void Show(int lowBound, std::vector<int> before, std::vector<int> after,
              std::vector<int> compared, std::vector<int> exchanged);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int cellWidth() const;
    int captionWidth() const;
    int rowCount() const { return after_.empty() ? 2 : 3; }

    int lowBound_ = 0;
    std::vector<int> before_;
    std::vector<int> after_;
    std::vector<int> compared_;
    std::vector<int> exchanged_;
};

} // namespace tiklar
