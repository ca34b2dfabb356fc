#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RunFragment.h"
#include "TaskState.h"

namespace tiklar {

// The step-by-step explanation of one task («Разбор»): data built from the
// listing the task showed and from a trace of the very run that gave
// expectedAnswer. The window, the answer key, the PDF key and the web page
// only lay it out. Texts are UTF-8.

// One pass of the loop of a single-array fragment.
struct ExplainedPass {
    int i = 0;
    std::string values; // the condition with the operands' values: "6 > 5", "(7 - (-2)) < 2"
    // The condition in words, each operand named with its value:
    // "A[3] = 4 меньше A[4] = 12", "A[2] - A[1] = -5 - 5 = -10 равно m = 2".
    std::string spoken;
    std::vector<int> compared; // the indices of A the condition reads
    bool held = false;
    int cBefore = 0;
    int cAfter = 0;
    // Where an added element, difference or i comes from, when the action adds
    // one: "A[3]" and "4", "(A[2] - A[1])" and "(-5 - 5)", "i" and "3"; empty
    // when it adds 1, which needs no source.
    std::string addedTerm;
    std::string addedValues;
    // A[i] and its exchange partner, when the condition held; -1 otherwise.
    int exchangedFirst = -1;
    int exchangedSecond = -1;
    std::vector<int> a; // A[lowBound..highBound] as the pass left it

    bool Exchanged(int index) const { return index == exchangedFirst || index == exchangedSecond; }
    // An exchange of two equal values leaves A as it was.
    bool ExchangeChangesNothing(int lowBound) const {
        return held && a[static_cast<std::size_t>(exchangedFirst - lowBound)] ==
                           a[static_cast<std::size_t>(exchangedSecond - lowBound)];
    }
};

// Where the sign test's result changes between i and i + 1: B[i] and B[i + 1].
struct SignChange {
    int i = 0;
    int b = 0;
    int nextB = 0;
    bool held = false; // the result at i
};

// The two loops of a two-array fragment, summed up instead of 20 to 100 passes.
struct ExplainedTwoArray {
    std::string fill;       // the fill row as the listing writes it: "A[i]:= i * i"
    std::string difference; // "B[i]:= A[i] - 15"
    int count = 0;          // both loops run i from 1 to count
    int firstA = 0;         // A[1]
    int lastA = 0;          // A[count]
    int firstB = 0;
    int lastB = 0;
    std::vector<std::pair<int, int>> heldRanges; // runs of i where the sign test held
    std::vector<SignChange> changes;
    int heldCount = 0;
    std::size_t fillRow = 0; // rows of Explanation::listing
    std::size_t differenceRow = 0;
};

struct Explanation {
    std::size_t lang = 0;
    char open = '['; // how the language writes an index of A: A[1] or A(1)
    char close = ']';
    std::vector<std::string> listing; // rows 2 to rowCount, indents kept
    int startC = 0;
    std::optional<int> m; // where the fragment has a row that sets m
    int lowBound = 0;     // the index range of A shown below
    int highBound = 0;
    std::vector<int> startA;
    // The condition as the listing's condition row writes it: "A[i - 1] > A[i]",
    // "B(i) < 0".
    std::string condition;
    // Rows of `listing`: the condition row, and the rows that run when the
    // condition holds (the action and the exchange; c counting up by one in a
    // two-array fragment).
    std::size_t conditionRow = 0;
    std::vector<std::size_t> heldRows;
    std::vector<ExplainedPass> passes;         // single-array fragments
    std::optional<ExplainedTwoArray> twoArray; // two-array fragments
    int finalC = 0;
    std::string expectedAnswer;
};

// Records a fragment's run for its explanation. Hand it to NewTask (or to
// RunFragment after FillListing), then call Explain on the state the run left.
class ExplanationTrace final : public FragmentTrace {
public:
    void Start(const TaskState& s) override;
    void Step(const TaskState& s, int i, bool held) override;

    // The explanation of the run, in language lang; nullopt (and an assertion in
    // a debug build) when the listing has no row the condition can be read from.
    std::optional<Explanation> Explain(const TaskState& s, std::size_t lang) const;

    // c and, for a single-array fragment, A[lowBound..highBound] as a pass left them.
    struct TracedPass {
        int i;
        bool held;
        int c;
        std::vector<int> a;
    };

private:
    bool twoArray_ = false;
    int startC_ = 0;
    std::vector<int> startA_;
    std::vector<TracedPass> passes_;
};

} // namespace tiklar
