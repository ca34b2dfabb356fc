/*
 * Checks that FormatAnswer puts a space before zero and positive numbers but only the minus sign
 * before negative ones.
 */
#include <gtest/gtest.h>

#include "FormatAnswer.h"

namespace {

TEST(FormatAnswer, SpaceBeforeNonNegativeMinusBeforeNegative) {
    const struct {
        long long n;
        const char* text;
    } cases[] = {{0, " 0"},     {7, " 7"},  {25, " 25"},  {130, " 130"},
                 {271, " 271"}, {-3, "-3"}, {-12, "-12"}, {-171, "-171"}};
    for (const auto& c : cases)
        EXPECT_EQ(tiklar::FormatAnswer(c.n), c.text) << "for " << c.n;
}

} // namespace
