#include "ReadableText.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace tiklar {

namespace {

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The inverse of Linear.
double Encoded(double linear) {
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

double RelativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

// The role Qt itself pairs with a background role for the text drawn on it.
QPalette::ColorRole UsualTextRole(QPalette::ColorRole background) {
    switch (background) {
    case QPalette::Base:
        return QPalette::Text;
    case QPalette::Button:
        return QPalette::ButtonText;
    case QPalette::Highlight:
        return QPalette::HighlightedText;
    case QPalette::ToolTipBase:
        return QPalette::ToolTipText;
    default:
        return QPalette::WindowText;
    }
}

// In the order tried; both text roles and the backgrounds they are drawn on,
// since in a scheme where a background role is light the usual text is too.
constexpr std::array kCandidates{QPalette::WindowText, QPalette::Text,      QPalette::Base,
                                 QPalette::Window,     QPalette::Highlight, QPalette::ButtonText,
                                 QPalette::Button,     QPalette::Shadow};

// Re-chooses the text role of the widget it watches whenever the palette changes.
class TextRoleKeeper final : public QObject {
public:
    explicit TextRoleKeeper(QWidget& widget) : QObject(&widget), widget_(widget) { Apply(); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &widget_ && event->type() == QEvent::PaletteChange)
            Apply();
        return false;
    }

private:
    void Apply() {
        const QPalette::ColorRole role =
            ReadableTextRole(widget_.palette(), widget_.backgroundRole());
        if (widget_.foregroundRole() != role)
            widget_.setForegroundRole(role);
    }

    QWidget& widget_;
};

} // namespace

double ContrastRatio(const QColor& first, const QColor& second) {
    const double one = RelativeLuminance(first);
    const double other = RelativeLuminance(second);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

QColor FrameColour(const QColor& text, const QColor& inside, const QColor& outside) {
    if (std::min(ContrastRatio(text, inside), ContrastRatio(text, outside)) >=
        kVisibleFrameContrast)
        return text;
    // The luminance whose contrast ratio with the two is the same.
    const double between =
        std::sqrt((RelativeLuminance(inside) + 0.05) * (RelativeLuminance(outside) + 0.05)) - 0.05;
    const double channel = std::clamp(Encoded(std::max(between, 0.0)), 0.0, 1.0);
    return QColor::fromRgbF(static_cast<float>(channel), static_cast<float>(channel),
                            static_cast<float>(channel));
}

QPalette::ColorRole ReadableTextRole(const QPalette& palette, QPalette::ColorRole background) {
    const QColor behind = palette.color(QPalette::Active, background);
    auto contrast = [&](QPalette::ColorRole role) {
        return ContrastRatio(palette.color(QPalette::Active, role), behind);
    };
    const QPalette::ColorRole usual = UsualTextRole(background);
    if (contrast(usual) >= kReadableContrast)
        return usual;
    QPalette::ColorRole best = usual;
    for (QPalette::ColorRole role : kCandidates) {
        if (role == background)
            continue;
        if (contrast(role) >= kReadableContrast)
            return role;
        if (contrast(role) > contrast(best))
            best = role;
    }
    return best;
}

void KeepTextReadable(QWidget& widget) {
    widget.installEventFilter(new TextRoleKeeper(widget));
}

} // namespace tiklar
