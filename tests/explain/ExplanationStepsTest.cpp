/*
 * Checks the steps that ExplanationSteps makes from an explanation: the sentence, the listing rows
 * it points at, the cells it marks and the array around it. ExplainScripted first builds the
 * explanation of a task with fixed parameters in one language. For a task on one array a step
 * stands for one pass of the loop, and one chosen step of each example is compared. A two-array
 * task has four steps instead, one for each stage of the calculation, and all of them are
 * compared.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ExplanationSteps.h"
#include "ScriptedExplanation.h"
#include "WorkedTasks.h"

namespace {

using tiklar::ExplanationStep;
using tiklar::testing::ExplainScripted;
using tiklar::testing::TaskParams;

// step counts from 0, so it is not the loop variable: in a loop that starts at 1, step 2 is the
// pass i = 3. compared and exchanged hold indexes of A in the order the row names them. A
// comparison with m or i adds no cell, so "A[3] > m" gives just 3.
struct StepExample {
    const char* name;
    std::size_t lang;
    TaskParams task;
    std::size_t step;
    std::string sentence;
    std::vector<std::string> rows; // without their indent
    std::vector<int> compared;
    std::vector<int> exchanged;
};

// At i = 2 both A[2] and A[0] are 2, so the condition holds and the exchange rows run, yet A stays
// the same. The example that uses this expects all five rows but no exchanged cells.
const TaskParams kEqualValues{.kind = 6,
                              .variant = 4,
                              .action = 3,
                              .lowBound = 0,
                              .highBound = 9,
                              .values = {2, 5, 2, 2, 7, 2, 0, 1, 2, 3}};

// Worked through by hand, one for each form and notation.
const StepExample kSteps[] = {
    {"BackwardPairThatHolds",
     0,
     tiklar::testing::BackwardPair(),
     2,
     "i = 3: A[2] = 4 больше A[3] = 1? да — c = 2 + 1 = 3, A[3] и A[2] меняются местами",
     {"if A[i - 1] > A[i] then", "c:= c + 1;", "t:= A[i];", "A[i]:= A[i - 1];", "A[i - 1]:= t;"},
     {2, 3},
     {3, 2}},
    {"BackwardPairThatFails",
     0,
     tiklar::testing::BackwardPair(),
     0,
     "i = 1: A[0] = -3 больше A[1] = 4? нет — c не меняется: c = 2",
     {"if A[i - 1] > A[i] then"},
     {0, 1},
     {}},
    {"BackwardPairAddsTheEarlierElement",
     0,
     tiklar::testing::BackwardPair(1),
     3,
     "i = 4: A[3] = 4 больше A[4] = -5? да — c = 6 + A[3] = 6 + 4 = 10, A[4] и A[3] меняются "
     "местами",
     {"if A[i - 1] > A[i] then", "c:= c + A[i - 1];", "t:= A[i];", "A[i]:= A[i - 1];",
      "A[i - 1]:= t;"},
     {3, 4},
     {4, 3}},
    {"ForwardPairAddsTheLaterElement",
     1,
     tiklar::testing::kForwardPairWithM,
     1,
     "i = 2: A[3] = 3 больше m = 2? да — c = -4 + A[3] = -4 + 3 = -1, A[2] и A[3] меняются "
     "местами",
     {"если A[i + 1] > m то", "c := c + A[i + 1]", "t := A[i]", "A[i] := A[i + 1]",
      "A[i + 1] := t"},
     {3},
     {2, 3}},
    {"EndElementAddsTheDifferenceOfThePair",
     3,
     tiklar::testing::kEndElement,
     5,
     "i = 7: A[7] = -5 меньше A[1] = -2? да — c = 4 + (A[7] - A[6]) = 4 + (-5 - 5) = -6, A[7] "
     "и A[1] меняются местами",
     {"if (A[i] < A[1]) {", "c = c + A[i] - A[i - 1];", "t = A[i];", "A[i] = A[1];", "A[1] = t;"},
     {7, 1},
     {7, 1}},
    {"DifferenceAgainstTheLoopVariable",
     2,
     tiklar::testing::kDifferenceAgainstI,
     4,
     "i = 4: A(5) - A(4) = -2 - 8 = -10 меньше i = 4? да — c = 6 + i = 6 + 4 = 10, A(4) и A(5) "
     "меняются местами",
     {"IF (A(i + 1) - A(i)) < i THEN", "c = c + i", "t = A(i)", "A(i) = A(i + 1)", "A(i + 1) = t"},
     {5, 4},
     {4, 5}},
    {"ExchangeOfEqualValuesLeavesTheArray",
     4,
     kEqualValues,
     1,
     "i = 2: A[2] = 2 равно A[0] = 2? да — c = 0 + i = 0 + 2 = 2, A[2] и A[0] равны: A не "
     "меняется",
     {"if A[i] == A[0]:", "c = c + i", "t = A[i]", "A[i] = A[0]", "A[0] = t"},
     {2, 0},
     {}},
};

std::vector<std::string> RowsOf(const tiklar::Explanation& e, const ExplanationStep& step) {
    std::vector<std::string> rows;
    // A step names its rows by their index in the listing; at throws on an index past its end. The
    // indent is cut because it depends on the language and the nesting, not on the step.
    for (std::size_t row : step.rows)
        rows.push_back(e.listing.at(row).substr(e.listing.at(row).find_first_not_of(' ')));
    return rows;
}

TEST(ExplanationSteps, SentenceRowsAndCellsOfWorkedSteps) {
    for (const StepExample& example : kSteps) {
        SCOPED_TRACE(example.name);
        const std::optional<tiklar::Explanation> e = ExplainScripted(example.task, example.lang);
        ASSERT_TRUE(e);
        const std::vector<ExplanationStep> steps = tiklar::ExplanationSteps(*e);
        // An assertion rather than an expectation, because the next line indexes steps without a
        // check.
        ASSERT_LT(example.step, steps.size());
        const ExplanationStep& step = steps[example.step];
        EXPECT_EQ(step.sentence, example.sentence);
        EXPECT_EQ(RowsOf(*e, step), example.rows);
        EXPECT_EQ(step.compared, example.compared);
        EXPECT_EQ(step.exchanged, example.exchanged);
        // Ties the steps into a chain: the first starts from the initial array, and each later one
        // from what the step before it left. A step that lost or repeated an exchange would break
        // the link.
        EXPECT_EQ(step.before, example.step == 0 ? e->startA : steps[example.step - 1].after);
    }
}

TEST(ExplanationSteps, TwoArrayGoesThroughFillDifferencesSignTestAndCount) {
    // With m = 5 and k = 15, B(i) is 5 * i - 15: -10 at i = 1, 0 at i = 3, 5 at i = 4. So B(i) > 0
    // holds for i from 4 to 20, which is 17 times, and c goes from 0 to 17.
    const std::optional<tiklar::Explanation> e =
        ExplainScripted({.kind = 6, .variant = 7, .side = 1, .c = 0, .m = 5, .k = 15}, 2);
    ASSERT_TRUE(e);
    const std::vector<ExplanationStep> steps = tiklar::ExplanationSteps(*e);
    const std::vector<std::string> sentences = {
        "Первый цикл, i от 1 до 20: A(i) = 5 * i, A(1) = 5, ..., A(20) = 100",
        "Второй цикл, i от 1 до 20: B(i) = A(i) - 15, B(1) = -10, ..., B(20) = 85",
        // B(3) = 0 is counted by neither sign.
        "Условие B(i) > 0 выполнено при i от 4 до 20, таких i: 17 — при i = 3: B(3) = 0 > 0? "
        "нет; при i = 4: B(4) = 5 > 0? да",
        "c увеличивается на 1 при каждом таком i: c = 0 + 17 = 17"};
    const std::vector<std::vector<std::string>> rows = {
        {"A(i) = 5 * i"}, {"B(i) = A(i) - 15"}, {"IF B(i) > 0 THEN"}, {"c = c + 1"}};
    ASSERT_EQ(steps.size(), sentences.size());
    for (std::size_t n = 0; n < steps.size(); ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        EXPECT_EQ(steps[n].sentence, sentences[n]);
        EXPECT_EQ(RowsOf(*e, steps[n]), rows[n]);
        // These steps describe whole loops, so none carries the verdict of a single pass or an
        // array to show before it. Only the last one, where c gets its result, has asksC set.
        EXPECT_FALSE(steps[n].held);
        EXPECT_EQ(steps[n].asksC, n == 3);
        EXPECT_TRUE(steps[n].before.empty());
    }
    EXPECT_EQ(steps.back().cAfter, 17);
}

} // namespace
