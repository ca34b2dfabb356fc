/*
 * Lets the underlying style draw every primitive first, then, in a dark palette, strokes an
 * unfilled ring over check boxes and radio buttons.
 */
#include "ReadableIndicators.h"

#include <QPainter>
#include <QStyleOption>

#include "ReadableText.h"

namespace tiklar {

void ReadableIndicators::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                       QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool box = element == PE_IndicatorCheckBox;
    // Lightness runs from 0 to 255: a window colour at 127 gets the ring, one at 128 does not.
    if ((!box && element != PE_IndicatorRadioButton) ||
        option->palette.color(QPalette::Window).lightness() >= 128)
        return;
    const QPalette& colours = option->palette;
    const QColor ring = FrameColour(colours.color(QPalette::WindowText),
                                    colours.color(QPalette::Base), colours.color(QPalette::Window));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(ring, 1.5));
    painter->setBrush(Qt::NoBrush);
    // The 1.5 pen reaches 0.75 to each side of its path, so an inset of 1 keeps the ring within
    // the indicator's rectangle.
    const QRectF shape = QRectF(option->rect).adjusted(1, 1, -1, -1);
    if (box)
        painter->drawRoundedRect(shape, 2, 2);
    else
        painter->drawEllipse(shape);
    painter->restore();
}

} // namespace tiklar
