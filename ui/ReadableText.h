#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace tiklar {

// The contrast ratio of two colours by their relative luminance: 1 for the same
// colour, 21 for black on white. Body text wants at least kReadableContrast.
double ContrastRatio(const QColor& first, const QColor& second);
inline constexpr double kReadableContrast = 4.5;

// A line that separates two areas, as the task's frame separates its background
// from the window's, wants at least kVisibleFrameContrast against both.
inline constexpr double kVisibleFrameContrast = 3.0;

// The colour of a line between the backgrounds inside and outside: the text
// colour where it stands out from both, otherwise the grey that stands out from
// both equally (in a dark scheme the task's text is dark on a light area, and
// would vanish against the dark window).
QColor FrameColour(const QColor& text, const QColor& inside, const QColor& outside);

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
