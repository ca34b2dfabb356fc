#pragma once

#include <string>

namespace tiklar {

// The answer text of a whole number: a space before the digits when it is not
// negative, a hyphen-minus when it is (0 -> " 0", 25 -> " 25", -7 -> "-7").
std::string FormatAnswer(long long n);

} // namespace tiklar
