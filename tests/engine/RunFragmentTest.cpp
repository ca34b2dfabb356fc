#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "RunFragment.h"

namespace {

using tiklar::TaskState;

struct Example {
    const char* name;
    int kind, variant, action, side;
    int lowBound, highBound;
    std::vector<int> values; // A[lowBound..highBound]
    int c, m = 0, count = 0, k = 0;
    int expectedC = 0;
    std::vector<int> expectedA = {}; // A[lowBound..highBound] afterwards; empty: not checked
};

TaskState Prepare(const Example& e) {
    TaskState s;
    s.kind = static_cast<uint8_t>(e.kind);
    s.variant = static_cast<uint8_t>(e.variant);
    s.action = static_cast<uint8_t>(e.action);
    s.side = static_cast<uint8_t>(e.side);
    s.lowBound = static_cast<uint8_t>(e.lowBound);
    s.highBound = static_cast<uint8_t>(e.highBound);
    for (std::size_t n = 0; n < e.values.size(); ++n)
        s.a[e.lowBound + n] = static_cast<int16_t>(e.values[n]);
    s.c = static_cast<int16_t>(e.c);
    s.m = static_cast<int16_t>(e.m);
    s.count = static_cast<uint8_t>(e.count);
    s.k = static_cast<int16_t>(e.k);
    return s;
}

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
const std::vector<int> kKind1After = {3, 7, 7, 0, 12, -2, 4, 4, 9, -5};
const std::vector<int> kKind4A = {6, 1, 9, 2, 2, 14, 0, -3, 5};
const std::vector<int> kKind5A = {5, 0, 3, 3, -4, 8, 1, 11, 2};
const std::vector<int> kKind6A = {4, 7, 2, 9, -1, 3, -1, 8, 0, 5};
const std::vector<int> kKind6Eq = {2, 5, 2, 2, 7, 2, 0, 1, 2, 3};

const Example kExamples[] = {
    {"kind1 action0", 1, 0, 0, 0, 0, 9, kKind1A, 20, 0, 0, 0, 27, kKind1After},
    {"kind1 action1 side0", 1, 0, 1, 0, 0, 9, kKind1A, 20, 0, 0, 0, -3, kKind1After},
    {"kind1 action1 side1", 1, 0, 1, 1, 0, 9, kKind1A, 20, 0, 0, 0, 63, kKind1After},
    {"kind1 action2", 1, 0, 2, 0, 0, 9, kKind1A, 20, 0, 0, 0, 86, kKind1After},
    {"kind1 action3", 1, 0, 3, 0, 0, 9, kKind1A, 20, 0, 0, 0, 58, kKind1After},
    {"kind1 odd action3", 1, 5, 3, 1, 0, 9, kKind1A, 20, 0, 0, 0, 51, kKind1After},
    {"kind4 backward", 4, 0, 0, 0, 1, 9, kKind4A, 0, 0, 0, 0, 5},
    {"kind4 forward", 4, 1, 0, 0, 1, 9, kKind4A, 0, 0, 0, 0, 6},
    {"kind2 difference equal to m", 2, 0, 2, 0, 1, 10, {5, 0, 3, 3, -4, 8, 1, 11, 2, 6}, 0, 2,
     0, 0, -33},
    {"kind5 backward carries 5", 5, 0, 1, 1, 1, 9, kKind5A, 40, 2, 0, 0, 64,
     {0, 3, 3, -4, 8, 1, 11, 2, 5}},
    {"kind5 forward", 5, 1, 1, 1, 1, 9, kKind5A, 40, 2, 0, 0, 65},
    {"kind6 first element", 6, 0, 0, 0, 0, 9, kKind6A, 10, 0, 0, 0, 12,
     {-1, 7, 4, 9, 2, 3, -1, 8, 0, 5}},
    {"kind6 action1 reads the pair", 6, 0, 1, 0, 0, 9, kKind6A, 10, 0, 0, 0, 26},
    {"kind6 last element", 6, 1, 0, 0, 0, 9, kKind6A, 10, 0, 0, 0, 13},
    {"kind6 equal values", 6, 4, 3, 0, 0, 9, kKind6Eq, 0, 0, 0, 0, 18, kKind6Eq},
    {"squares below k", 6, 6, 0, 0, 0, 9, {}, 10, 0, 20, 15, 13},
    {"squares above k", 6, 6, 2, 1, 0, 9, {}, 10, 0, 20, 15, 27},
    {"multiples below k", 6, 7, 1, 0, 1, 10, {}, 0, 5, 20, 15, 2},
    {"multiples above k, zero counted by neither", 6, 7, 3, 1, 1, 10, {}, 0, 5, 20, 15, 17},
};

TEST(RunFragment, WorkedExamplesGiveTheirFinalCAndArray) {
    for (const Example& e : kExamples) {
        TaskState s = Prepare(e);
        tiklar::RunFragment(s);
        EXPECT_EQ(s.c, e.expectedC) << e.name;
        if (!e.expectedA.empty()) {
            EXPECT_EQ(Join(s, e.lowBound, e.highBound), Join(e.expectedA)) << e.name;
        }
    }
}

TEST(RunFragment, Kind1VariantsAgreeButOddAction3LosesOnePerExchange) {
    for (int action = 0; action < 4; ++action) {
        for (int variant = 0; variant < 8; ++variant) {
            Example e{"", 1, variant, action, 1, 0, 9, kKind1A, 20};
            TaskState s = Prepare(e);
            tiklar::RunFragment(s);
            const int expected[] = {27, 63, 86, variant % 2 ? 51 : 58};
            EXPECT_EQ(s.c, expected[action]) << "variant " << variant << " action " << action;
            EXPECT_EQ(Join(s, 0, 9), Join(kKind1After)) << "variant " << variant;
        }
    }
}

TEST(RunFragment, Kind6LastElementEndsAsMinimum) {
    TaskState s = Prepare({"", 6, 1, 0, 0, 0, 9, kKind6A, 10});
    tiklar::RunFragment(s);
    EXPECT_EQ(s.a[9], -1);
}

TEST(RunFragment, TwoArrayFillsBothArraysFromOne) {
    TaskState s = Prepare({"", 6, 6, 0, 0, 0, 9, {}, 0, 0, 100, 90});
    s.a[0] = 55;
    tiklar::RunFragment(s);
    EXPECT_EQ(s.a[100], 10000);
    EXPECT_EQ(s.b[100], 10000 - 90);
    EXPECT_EQ(s.b[1], 1 - 90);
    EXPECT_EQ(s.a[0], 55) << "index 0 is outside the two-array fragment";
}

TEST(RunFragment, TraceSeesEveryStepAfterItRan) {
    struct Recorder : tiklar::FragmentTrace {
        std::string steps;
        void Step(const TaskState& s, int i, bool held) override {
            steps += std::to_string(i) + (held ? "+" : "-") + std::to_string(s.c) + " ";
        }
    } recorder;
    TaskState s = Prepare({"", 1, 0, 0, 0, 0, 9, kKind1A, 20});
    tiklar::RunFragment(s, &recorder);
    EXPECT_EQ(recorder.steps, "1-20 2+21 3+22 4+23 5+24 6-24 7+25 8+26 9+27 ");
}

} // namespace
