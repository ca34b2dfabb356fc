/*
 * Lists the rows expected in the Algorithmic column for chosen task parameters, and hands them to
 * ListingExampleTest as its parameters. Each row gives its number, its indent and its exact text,
 * so irregular spacing is part of what is expected.
 */
#include "ListingExample.h"

namespace tiklar::testing {
namespace {

// The language's column in the listing, the same index that langIndex uses.
constexpr std::size_t kAlgorithmic = 1;

// Rows start at 2, and the parameters show in them. With bounds 1 to 10 a pair reaching back to
// A[i - 1] loops from 2, while with 0 to 9 one reaching on to A[i + 1] stops at 8. A task with a
// row for m has 11 rows instead of 10, which moves its closing row to 11.
const ListingExample kAlgorithmicExamples[] = {
    {"BackwardPairAddsTheEarlierElement",
     kAlgorithmic,
     {.kind = 1, .variant = 0, .action = 1, .side = 0, .lowBound = 1, .highBound = 10, .c = 30},
     10,
     {{2, 10, "c := 30"},
      {3, 10, "нц для i от 2 до 10"},
      {4, 14, "если A[i - 1] < A[i] то"},
      {5, 18, "c := c + A[i - 1]"},
      {6, 18, "t := A[i]"},
      {7, 18, "A[i] := A[i - 1]"},
      {8, 18, "A[i - 1] := t"},
      {9, 14, "все"},
      {10, 10, "кц"}}},
    {"OddVariantFromZeroStopsAtEight",
     kAlgorithmic,
     {.kind = 3, .variant = 1, .lowBound = 0, .highBound = 9},
     10,
     {{3, 10, "нц для i от 0 до 8"}}},
    {"NegativeMHasItsOwnRow",
     kAlgorithmic,
     {.kind = 5, .variant = 0, .m = -4},
     11,
     {{3, 10, "m := -4"}, {5, 14, "если A[i - 1] > m то"}, {11, 10, "кц"}}},
    {"EvenActionTwoStandsAtTwentyTwo",
     kAlgorithmic,
     {.kind = 1, .variant = 0, .action = 2},
     10,
     {{5, 22, "c := c + A[i] - A[i - 1]"}, {6, 18, "t := A[i]"}}},
    {"OddActionTwoHasTwoSpacesAfterTheMinus",
     kAlgorithmic,
     {.kind = 1, .variant = 1, .action = 2},
     10,
     {{5, 22, "c := c + A[i + 1] -  A[i]"}}},
    {"LoopVariableActionStandsAtEighteen",
     kAlgorithmic,
     {.kind = 4, .variant = 3, .action = 3},
     10,
     {{4, 14, "если (A[i + 1] - A[i]) < i то"}, {5, 18, "c := c + i"}}},
    {"OddEndIndexInConditionAndExchange",
     kAlgorithmic,
     {.kind = 6, .variant = 3, .lowBound = 1, .highBound = 10},
     10,
     {{4, 14, "если A[i] > A[10] то"}, {7, 18, "A[i] := A[10]"}, {8, 18, "A[10] := t"}}},
    {"TwoArrayStartRowHasNoSpaceBeforeTheAssignment",
     kAlgorithmic,
     {.kind = 6, .variant = 7, .side = 1, .c = 40, .m = 3, .k = 90, .count = 100},
     11,
     {{2, 10, "c:= 40"},
      {3, 10, "нц для i от 1 до 100"},
      {4, 14, "A[i] := 3 * i"},
      {5, 10, "кц"},
      {6, 10, "нц для i от 1 до 100"},
      {7, 14, "B[i] := A[i] - 90"},
      {8, 14, "если B[i] > 0 то"},
      {9, 18, "c := c + 1"},
      {10, 14, "все"},
      {11, 10, "кц"}}},
};

// The suite comes from a shared header, so the prefix keeps these cases apart from those of the
// other languages.
INSTANTIATE_TEST_SUITE_P(Algorithmic, ListingExampleTest, ::testing::ValuesIn(kAlgorithmicExamples),
                         ExampleName);

} // namespace
} // namespace tiklar::testing
