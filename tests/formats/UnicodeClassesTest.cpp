#include <gtest/gtest.h>

#include <QChar>

#include "UnicodeClasses.h"

namespace {

// The answer is read the same way wherever it is typed: the desktop asks Qt,
// the page asks these tables.
TEST(UnicodeClasses, DigitsAndSpacesAreThoseOfTheDesktop) {
    int mismatches = 0;
    for (char32_t point = 0; point <= 0x10FFFF && mismatches < 5; ++point) {
        const bool inPlane = point <= 0xFFFF;
        const QChar ch(static_cast<char16_t>(inPlane ? point : 0));
        const int expectedDigit = inPlane && ch.isDigit() ? ch.digitValue() : -1;
        const bool expectedSpace = inPlane && ch.isSpace();
        if (tiklar::DecimalDigitValue(point).value_or(-1) != expectedDigit ||
            tiklar::IsSpace(point) != expectedSpace) {
            ++mismatches;
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(point) << ": digit "
                          << expectedDigit << ", space " << expectedSpace << " expected";
        }
    }
}

} // namespace
