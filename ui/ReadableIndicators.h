#pragma once

#include <QProxyStyle>

namespace tiklar {

// The check box and radio buttons of a dark scheme drawn with a ring that
// stands out from the window and from the box itself, so that an unticked one
// never looks like a filled, ticked one. In a light scheme they are drawn as
// the style draws them.
class ReadableIndicators final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace tiklar
