/*
 * Lists the rows expected in the Basic column and feeds them to the shared ListingExampleTest.
 * Several tasks repeat those used for the Algorithmic column, so the two tables show where the
 * languages differ in wording and indent.
 */
#include "ListingExample.h"

namespace tiklar::testing {
namespace {

// Column 2 of the listing, matching langIndex 2.
constexpr std::size_t kBasic = 2;

// Indents do not carry over between languages: the row of action 2 stands at 18 here, like the
// other actions, but at 22 in the Algorithmic column. In the example with two arrays, m is the
// factor in A(i), k is subtracted for B(i), and count ends both loops.
const ListingExample kBasicExamples[] = {
    {"BackwardPairAddsTheEarlierElement",
     kBasic,
     {.kind = 1, .variant = 0, .action = 1, .side = 0, .lowBound = 1, .highBound = 10, .c = 30},
     10,
     {{2, 10, "c = 30"},
      {3, 10, "FOR i = 2 TO 10"},
      {4, 14, "IF A(i - 1) < A(i) THEN"},
      {5, 18, "c = c + A(i - 1)"},
      {6, 18, "t = A(i)"},
      {7, 18, "A(i) = A(i - 1)"},
      {8, 18, "A(i - 1) = t"},
      {9, 14, "END IF"},
      {10, 10, "NEXT i"}}},
    {"OddVariantFromZeroStopsAtEight",
     kBasic,
     {.kind = 4, .variant = 5, .lowBound = 0, .highBound = 9},
     10,
     {{3, 10, "FOR i = 0 TO 8"}, {4, 14, "IF (A(i) - A(i + 1)) < i THEN"}}},
    {"NegativeMHasItsOwnRowAndEqualityIsOneSign",
     kBasic,
     {.kind = 5, .variant = 5, .m = -4},
     11,
     {{3, 10, "m = -4"}, {5, 14, "IF A(i + 1) = m THEN"}, {11, 10, "NEXT i"}}},
    {"OddActionTwoHasOneSpaceAfterTheMinus",
     kBasic,
     {.kind = 1, .variant = 3, .action = 2},
     10,
     {{5, 18, "c = c + A(i + 1) - A(i)"}}},
    {"OddEndIndexInConditionAndExchange",
     kBasic,
     {.kind = 6, .variant = 3, .lowBound = 1, .highBound = 10},
     10,
     {{4, 14, "IF A(i) > A(10) THEN"}, {7, 18, "A(i) = A(10)"}, {8, 18, "A(10) = t"}}},
    {"TwoArrayMultipleOfMCountsPositives",
     kBasic,
     {.kind = 6, .variant = 7, .side = 1, .c = 10, .m = 3, .k = 90, .count = 100},
     11,
     {{2, 10, "c = 10"},
      {3, 10, "FOR i = 1 TO 100"},
      {4, 14, "A(i) = 3 * i"},
      {5, 10, "NEXT i"},
      {6, 10, "FOR i = 1 TO 100"},
      {7, 14, "B(i) = A(i) - 90"},
      {8, 14, "IF B(i) > 0 THEN"},
      {9, 18, "c = c + 1"},
      {10, 14, "END IF"},
      {11, 10, "NEXT i"}}},
};

// ValuesIn makes one test of each element, so a new example needs only an entry in the table.
INSTANTIATE_TEST_SUITE_P(Basic, ListingExampleTest, ::testing::ValuesIn(kBasicExamples),
                         ExampleName);

} // namespace
} // namespace tiklar::testing
