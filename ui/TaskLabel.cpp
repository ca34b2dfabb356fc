#include "TaskLabel.h"

#include <QPainter>

#include "ReadableText.h"

namespace tiklar {

TaskLabel::TaskLabel(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
}

// The frame is drawn in the text's colour first; the line over it takes the
// colour that stands out from the label's background and from the window's.
void TaskLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    const QPalette& colours = palette();
    QPainter painter(this);
    painter.setPen(FrameColour(colours.color(foregroundRole()), colours.color(backgroundRole()),
                               colours.color(QPalette::Window)));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace tiklar
