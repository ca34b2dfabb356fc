#include "UnicodeClasses.h"

#include <algorithm>
#include <array>

namespace tiklar {

namespace {

// The zero of every run of ten decimal digits in the Basic Multilingual Plane
// (Unicode 14); each run holds the digits 0 to 9 in order.
constexpr std::array<char32_t, 37> kDigitZeros{
    0x0030, 0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6,
    0x0C66, 0x0CE6, 0x0D66, 0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0,
    0x1810, 0x1946, 0x19D0, 0x1A80, 0x1A90, 0x1B50, 0x1BB0, 0x1C40, 0x1C50, 0xA620,
    0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0, 0xFF10};

constexpr std::array<char32_t, 25> kSpaces{0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085,
                                           0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004,
                                           0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028,
                                           0x2029, 0x202F, 0x205F, 0x3000};

} // namespace

std::optional<int> DecimalDigitValue(char32_t point) {
    // The last zero not above point; its run is the only one point can be in.
    const auto after = std::upper_bound(kDigitZeros.begin(), kDigitZeros.end(), point);
    if (after == kDigitZeros.begin())
        return std::nullopt;
    const char32_t zero = *(after - 1);
    if (point - zero > 9)
        return std::nullopt;
    return static_cast<int>(point - zero);
}

bool IsSpace(char32_t point) {
    return std::binary_search(kSpaces.begin(), kSpaces.end(), point);
}

} // namespace tiklar
