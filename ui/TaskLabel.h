#pragma once

#include <QLabel>

namespace tiklar {

// The task area: a label with a single-line frame that stays visible against
// both the label's background and the window around it in any colour scheme.
class TaskLabel final : public QLabel {
    Q_OBJECT

public:
    explicit TaskLabel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tiklar
