#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Explanation.h"

namespace tiklar {

// One step of the explanation shown step by step: a pass of the loop of a
// single-array fragment, or a stage of a two-array one (the fill, the
// differences, the sign test over the ranges, the count). Built from the
// explanation alone, so the window and the web page show the same steps.
struct ExplanationStep {
    // One line: "i = 3: A[3] = 4 меньше A[4] = 12? да — c = 22 + 3 = 25, A[3] и A[4]
    // меняются местами".
    std::string sentence;
    std::vector<std::size_t> rows; // rows of Explanation::listing that run
    std::vector<int> compared;     // indices of A the condition reads
    std::vector<int> exchanged;    // indices of A whose values changed places
    // Whether the condition held, in a step that tests it once; none in the
    // stages of a two-array fragment.
    std::optional<bool> held;
    bool asksC = false; // the step changes c, or could have: the student can say how
    // The sign test's stage of a two-array fragment: the least i where the
    // test held (none when it never did) and how many i it held for.
    std::optional<int> firstHeldI;
    std::optional<int> heldCount;
    // A pass: its i, its loop's row of the listing, and t where the pass
    // saved A[i] in it for the exchange.
    std::optional<int> i;
    std::optional<std::size_t> loopRow;
    std::optional<int> t;
    int cBefore = 0;
    int cAfter = 0;
    // A[lowBound..highBound] before and after the pass; empty in two-array fragments.
    std::vector<int> before;
    std::vector<int> after;
};

std::vector<ExplanationStep> ExplanationSteps(const Explanation& e);

} // namespace tiklar
