/*
 * Checks the condition row of a listing against rows written out by hand in five languages. Each
 * case gives the parameters of a task; the test builds its state, fills the listing and compares
 * one row in every language's column. The expected rows carry no indent, so the test puts it in
 * front before comparing.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ListingExample.h"
#include "ListingTable.h"

namespace tiklar::testing {
namespace {

// The condition row of one fragment in Pascal, Алгоритмический, Basic, C++ and
// Python; the cases together use every term and every relation of the catalogue.
struct ConditionCase {
    TaskParams task;
    // Has the order of the listing's columns and of kLanguageNames, so the five strings cannot
    // change places.
    std::array<const char*, kLanguageCount> rows;
};

// The cases of kind 6 also set the bounds, because these show in the text: lowBound 0 gives A[0]
// and highBound 10 gives A[10].
const ConditionCase kConditions[] = {
    {{.kind = 1, .variant = 0},
     {"if A[i - 1] < A[i] then", "если A[i - 1] < A[i] то", "IF A(i - 1) < A(i) THEN",
      "if (A[i - 1] < A[i]) {", "if A[i - 1] < A[i]:"}},
    {{.kind = 3, .variant = 3},
     {"if A[i + 1] < A[i] then", "если A[i + 1] < A[i] то", "IF A(i + 1) < A(i) THEN",
      "if (A[i + 1] < A[i]) {", "if A[i + 1] < A[i]:"}},
    {{.kind = 3, .variant = 6},
     {"if (A[i] - A[i - 1]) < 0 then", "если (A[i] - A[i - 1]) < 0 то",
      "IF (A(i) - A(i - 1)) < 0 THEN", "if ((A[i] - A[i - 1]) < 0) {",
      "if (A[i] - A[i - 1]) < 0:"}},
    {{.kind = 2, .variant = 1},
     {"if (A[i] - A[i + 1]) > m then", "если (A[i] - A[i + 1]) > m то",
      "IF (A(i) - A(i + 1)) > m THEN", "if ((A[i] - A[i + 1]) > m) {",
      "if (A[i] - A[i + 1]) > m:"}},
    {{.kind = 4, .variant = 6},
     {"if (A[i] - A[i - 1]) > i then", "если (A[i] - A[i - 1]) > i то",
      "IF (A(i) - A(i - 1)) > i THEN", "if ((A[i] - A[i - 1]) > i) {",
      "if (A[i] - A[i - 1]) > i:"}},
    {{.kind = 5, .variant = 3},
     {"if A[i + 1] < m then", "если A[i + 1] < m то", "IF A(i + 1) < m THEN", "if (A[i + 1] < m) {",
      "if A[i + 1] < m:"}},
    {{.kind = 5, .variant = 7},
     {"if (A[i + 1] - A[i]) = m then", "если (A[i + 1] - A[i]) = m то",
      "IF (A(i + 1) - A(i)) = m THEN", "if ((A[i + 1] - A[i]) == m) {",
      "if (A[i + 1] - A[i]) == m:"}},
    {{.kind = 6, .variant = 4, .lowBound = 0, .highBound = 9},
     {"if A[i] = A[0] then", "если A[i] = A[0] то", "IF A(i) = A(0) THEN", "if (A[i] == A[0]) {",
      "if A[i] == A[0]:"}},
    {{.kind = 6, .variant = 1, .lowBound = 1, .highBound = 10},
     {"if A[i] < A[10] then", "если A[i] < A[10] то", "IF A(i) < A(10) THEN", "if (A[i] < A[10]) {",
      "if A[i] < A[10]:"}},
};

TEST(ConditionRow, EveryLanguageWritesTheSameTestInItsOwnNotation) {
    for (const ConditionCase& c : kConditions) {
        TaskState s = MakeTask(c.task);
        FillListing(s);
        // The row after the loop header, which follows the row of m where there is one.
        const std::size_t row = c.task.kind == 2 || c.task.kind == 5 ? 5 : 4;
        // Program rows start at 2: the start of c, the loop header, then the condition in row 4,
        // or in row 5 when m has a row of its own. The indent is 14 blanks in each language.
        // EXPECT lets the remaining languages be checked after one differs.
        for (std::size_t lang = 0; lang < kLanguageCount; ++lang)
            EXPECT_EQ(s.listing[row][lang], std::string(14, ' ') + c.rows[lang])
                << kLanguageNames[lang] << " row " << row << ", kind " << c.task.kind << " variant "
                << c.task.variant;
    }
}

} // namespace
} // namespace tiklar::testing
