/*
 * MakeTask turns a row of parameters into a TaskState, RunFragment changes that state in place,
 * and the tests compare the final c and array with results worked out by hand. The table covers
 * one chosen case per row, while the tests after it sweep variants and actions or look at single
 * elements. Arrays are joined into text before comparison, so a failure prints both lists in full.
 * The last test passes a trace object as well and checks the state it is shown at each step.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "RunFragment.h"
#include "TaskParams.h"

namespace {

using tiklar::TaskState;
using tiklar::testing::MakeTask;
using tiklar::testing::TaskParams;

// Describes one run: the parameters to start from, the c it must end with and, where given, the
// array it must leave. Fields of task that a row omits keep the defaults of TaskParams.
struct Example {
    const char* name;
    TaskParams task;
    int expectedC;
    std::vector<int> expectedA = {}; // A[lowBound..highBound] afterwards; empty: not checked
};

// Both bounds are inclusive, unlike the size-based loop of the other overload. The two must use
// the same separator, because their results are compared with each other.
std::string Join(const TaskState& s, int from, int to) {
    std::ostringstream out;
    for (int i = from; i <= to; ++i)
        out << (i > from ? ", " : "") << s.a[i];
    return out.str();
}

std::string Join(const std::vector<int>& v) {
    std::ostringstream out;
    for (std::size_t i = 0; i < v.size(); ++i)
        out << (i ? ", " : "") << v[i];
    return out.str();
}

const std::vector<int> kKind1A = {3, -2, 7, 7, 0, 12, -5, 4, 4, 9};
// One pass from left to right over kKind1A, exchanging neighbours when the left one is smaller,
// gives this order: -2 travels from index 1 to 5, then -5 from index 6 to 9.
const std::vector<int> kKind1After = {3, 7, 7, 0, 12, -2, 4, 4, 9, -5};
const std::vector<int> kKind4A = {6, 1, 9, 2, 2, 14, 0, -3, 5};
const std::vector<int> kKind5A = {5, 0, 3, 3, -4, 8, 1, 11, 2};
const std::vector<int> kKind6A = {4, 7, 2, 9, -1, 3, -1, 8, 0, 5};
// The leading 2 occurs again at indices 2, 3, 5 and 8. Their sum, 18, is the c expected in the
// equal values row, and the array stays as it was.
const std::vector<int> kKind6Eq = {2, 5, 2, 2, 7, 2, 0, 1, 2, 3};

// For kKind1A the seven exchanges give 20 + 7 = 27 in action 0. In "kind6 first element", 4 gives
// way to 2 and then to -1, so c goes from 10 to 12. With k = 15 the squares 1, 4 and 9 lie below,
// hence 10 + 3 = 13. Of the multiples of 5, 5 and 10 lie below 15, and 15 itself gives a
// difference of zero that neither the below nor the above row counts.
const Example kExamples[] = {
    {"kind1 action0", {.lowBound = 0, .highBound = 9, .c = 20, .values = kKind1A}, 27, kKind1After},
    {"kind1 action1 side0",
     {.action = 1, .lowBound = 0, .highBound = 9, .c = 20, .values = kKind1A},
     -3,
     kKind1After},
    {"kind1 action1 side1",
     {.action = 1, .side = 1, .lowBound = 0, .highBound = 9, .c = 20, .values = kKind1A},
     63,
     kKind1After},
    {"kind1 action2",
     {.action = 2, .lowBound = 0, .highBound = 9, .c = 20, .values = kKind1A},
     86,
     kKind1After},
    {"kind1 action3",
     {.action = 3, .lowBound = 0, .highBound = 9, .c = 20, .values = kKind1A},
     58,
     kKind1After},
    {"kind1 odd action3",
     {.variant = 5,
      .action = 3,
      .side = 1,
      .lowBound = 0,
      .highBound = 9,
      .c = 20,
      .values = kKind1A},
     51,
     kKind1After},
    {"kind4 backward", {.kind = 4, .highBound = 9, .values = kKind4A}, 5},
    {"kind4 forward", {.kind = 4, .variant = 1, .highBound = 9, .values = kKind4A}, 6},
    {"kind2 difference equal to m",
     {.kind = 2, .action = 2, .m = 2, .values = {5, 0, 3, 3, -4, 8, 1, 11, 2, 6}},
     -33},
    {"kind5 backward carries 5",
     {.kind = 5, .action = 1, .side = 1, .highBound = 9, .c = 40, .m = 2, .values = kKind5A},
     64,
     {0, 3, 3, -4, 8, 1, 11, 2, 5}},
    {"kind5 forward",
     {.kind = 5,
      .variant = 1,
      .action = 1,
      .side = 1,
      .highBound = 9,
      .c = 40,
      .m = 2,
      .values = kKind5A},
     65},
    {"kind6 first element",
     {.kind = 6, .lowBound = 0, .highBound = 9, .c = 10, .values = kKind6A},
     12,
     {-1, 7, 4, 9, 2, 3, -1, 8, 0, 5}},
    {"kind6 action1 reads the pair",
     {.kind = 6, .action = 1, .lowBound = 0, .highBound = 9, .c = 10, .values = kKind6A},
     26},
    {"kind6 last element",
     {.kind = 6, .variant = 1, .lowBound = 0, .highBound = 9, .c = 10, .values = kKind6A},
     13},
    {"kind6 equal values",
     {.kind = 6, .variant = 4, .action = 3, .lowBound = 0, .highBound = 9, .values = kKind6Eq},
     18,
     kKind6Eq},
    {"squares below k", {.kind = 6, .variant = 6, .c = 10, .k = 15, .count = 20}, 13},
    {"squares above k", {.kind = 6, .variant = 6, .action = 2, .side = 1, .c = 10, .k = 15}, 27},
    {"multiples below k", {.kind = 6, .variant = 7, .action = 1, .m = 5, .k = 15}, 2},
    {"multiples above k, zero counted by neither",
     {.kind = 6, .variant = 7, .action = 3, .side = 1, .m = 5, .k = 15},
     17},
};

TEST(RunFragment, WorkedExamplesGiveTheirFinalCAndArray) {
    for (const Example& e : kExamples) {
        // A new state for each row is needed, since RunFragment overwrites both c and the array.
        TaskState s = MakeTask(e.task);
        tiklar::RunFragment(s);
        EXPECT_EQ(s.c, e.expectedC) << e.name;
        if (!e.expectedA.empty()) {
            EXPECT_EQ(Join(s, e.task.lowBound, e.task.highBound), Join(e.expectedA)) << e.name;
        }
    }
}

TEST(RunFragment, Kind1VariantsAgreeButOddAction3LosesOnePerExchange) {
    for (int action = 0; action < 4; ++action) {
        for (int variant = 0; variant < 8; ++variant) {
            TaskState s = MakeTask({.variant = variant,
                                    .action = action,
                                    .side = 1,
                                    .lowBound = 0,
                                    .highBound = 9,
                                    .c = 20,
                                    .values = kKind1A});
            tiklar::RunFragment(s);
            // The seven exchanges happen at i = 2, 3, 4, 5, 7, 8 and 9, whose sum is 38, so action
            // 3 gives 20 + 38 = 58. Odd variants come out one lower per exchange: 58 - 7 = 51. The
            // larger values exchanged add up to 43, which gives 63 for action 1 with side 1.
            const int expected[] = {27, 63, 86, variant % 2 ? 51 : 58};
            EXPECT_EQ(s.c, expected[action]) << "variant " << variant << " action " << action;
            EXPECT_EQ(Join(s, 0, 9), Join(kKind1After)) << "variant " << variant;
        }
    }
}

TEST(RunFragment, Kind6LastElementEndsAsMinimum) {
    TaskState s = MakeTask(
        {.kind = 6, .variant = 1, .lowBound = 0, .highBound = 9, .c = 10, .values = kKind6A});
    tiklar::RunFragment(s);
    EXPECT_EQ(s.a[9], -1);
}

TEST(RunFragment, TwoArrayFillsBothArraysFromOne) {
    TaskState s = MakeTask({.kind = 6, .variant = 6, .k = 90, .count = 100});
    // A marker value that the fragment would overwrite if it started filling at index 0 instead of
    // 1.
    s.a[0] = 55;
    tiklar::RunFragment(s);
    EXPECT_EQ(s.a[100], 10000);
    EXPECT_EQ(s.b[100], 10000 - 90);
    EXPECT_EQ(s.b[1], 1 - 90);
    EXPECT_EQ(s.a[0], 55) << "index 0 is outside the two-array fragment";
}

TEST(RunFragment, TraceSeesEveryStepAfterItRan) {
    // Writes each step as index, + or - for the condition, and c. The text "2+21" means that at i
    // = 2 the condition held and c had already grown from 20 to 21, so calling Step before the
    // change would give "2+20" and fail.
    struct Recorder : tiklar::FragmentTrace {
        std::string steps;
        void Step(const TaskState& s, int i, bool held) override {
            steps += std::to_string(i) + (held ? "+" : "-") + std::to_string(s.c) + " ";
        }
    } recorder;
    TaskState s = MakeTask({.lowBound = 0, .highBound = 9, .c = 20, .values = kKind1A});
    tiklar::RunFragment(s, &recorder);
    EXPECT_EQ(recorder.steps, "1-20 2+21 3+22 4+23 5+24 6-24 7+25 8+26 9+27 ");
}

} // namespace
