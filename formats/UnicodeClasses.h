#pragma once

#include <optional>

namespace tiklar {

// The value of a decimal digit of any script (category Nd), such as the
// fullwidth digits an input method types. Only the Basic Multilingual Plane
// counts, as in the desktop trainer, which reads the answer by UTF-16 units.
std::optional<int> DecimalDigitValue(char32_t point);

// Spaces, line and paragraph separators and the control characters 9 to 13
// and U+0085: what is trimmed from around a typed answer.
bool IsSpace(char32_t point);

} // namespace tiklar
