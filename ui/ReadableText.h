#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace tiklar {

// The contrast ratio of two colours by their relative luminance: 1 for the same
// colour, 21 for black on white. Body text wants at least kReadableContrast.
double ContrastRatio(const QColor& first, const QColor& second);
inline constexpr double kReadableContrast = 4.5;

// The palette role to draw text in over the background role: the usual role
// for that background where it contrasts enough, otherwise the first of the
// other text and background roles that does (in a dark scheme the highlighted
// text colour, for one, is near-white, and so is the window's text), otherwise
// the best-contrasting of them.
QPalette::ColorRole ReadableTextRole(const QPalette& palette, QPalette::ColorRole background);

// Lets widget draw its text in ReadableTextRole over its background role, now
// and whenever its palette changes (a switch between light and dark schemes
// while the program runs). Set the background role first.
void KeepTextReadable(QWidget& widget);

} // namespace tiklar
