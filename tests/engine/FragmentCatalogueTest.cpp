/*
 * Checks the program fragments against each other and against simple properties, not against
 * stored answers. The Equivalences tests draw random single-array tasks, run copies of the same
 * task under different kinds, variants and actions, and compare the final counter c or the array.
 * The two-array test needs no random tasks: it goes through the parameter combinations and
 * compares the counts of both sides with zeros it counts itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "FragmentCatalogue.h"
#include "RunFragment.h"

namespace {

using tiklar::TaskState;

// Random single-array tasks, each run under a chosen fragment.
class Equivalences : public ::testing::Test {
protected:
    // Picks one of the three index ranges 0 to 9, 1 to 9 and 1 to 10. Kind, variant, action and
    // side are left for Run to set.
    TaskState RandomTask() {
        TaskState s;
        const int range = std::uniform_int_distribution<int>(0, 2)(rng_);
        s.lowBound = range == 0 ? 0 : 1;
        s.highBound = range == 2 ? 10 : 9;
        s.c = static_cast<int16_t>(10 * std::uniform_int_distribution<int>(0, 10)(rng_));
        s.m = static_cast<int16_t>(std::uniform_int_distribution<int>(-5, 5)(rng_));
        // A narrow range makes equal neighbours, and so the strict comparisons, common.
        std::uniform_int_distribution<int> value(-5, rng_() % 2 ? 14 : 0);
        for (int i = s.lowBound; i <= s.highBound; ++i)
            s.a[i] = static_cast<int16_t>(value(rng_));
        return s;
    }

    // Takes the task by value, so the caller's copy keeps its starting array and c and can be run
    // again under another fragment.
    static TaskState Run(TaskState s, int kind, int variant, int action, int side = 0) {
        s.kind = static_cast<uint8_t>(kind);
        s.variant = static_cast<uint8_t>(variant);
        s.action = static_cast<uint8_t>(action);
        s.side = static_cast<uint8_t>(side);
        tiklar::RunFragment(s);
        return s;
    }

    // Action 0 adds one to c for an exchange, so the growth of c is the number of exchanges.
    static int Exchanges(const TaskState& s, int kind, int variant) {
        return Run(s, kind, variant, 0).c - s.c;
    }

    // The fixed seed makes a failure repeatable. Each test gets a fixture of its own and so starts
    // the sequence afresh.
    std::mt19937 rng_{20261222};
};

TEST_F(Equivalences, Kinds1And3AgreeWithinParityAndAcrossParityBelowAction3) {
    for (int n = 0; n < 500; ++n) {
        const TaskState s = RandomTask();
        for (int kind : {1, 3})
            for (int action = 0; action < 4; ++action)
                for (int side = 0; side < 2; ++side) {
                    // Variants 0 and 1 stand for their parities; the loop below holds the other
                    // six to them.
                    const int even = Run(s, kind, 0, action, side).c;
                    const int odd = Run(s, kind, 1, action, side).c;
                    for (int variant = 0; variant < 8; ++variant)
                        ASSERT_EQ(Run(s, kind, variant, action, side).c, variant % 2 ? odd : even)
                            << "kind " << kind << " variant " << variant << " action " << action;
                    // Under action 3 the two parities may end with different c, by the amount the
                    // next test checks.
                    if (action < 3) {
                        ASSERT_EQ(even, odd) << "kind " << kind << " action " << action;
                    }
                }
    }
}

TEST_F(Equivalences, OddMemberOfAPairEndsLowerByTheExchangesUnderAction3) {
    // Each pair is a kind and an even variant, which is compared with the variant one above it:
    // {5, 6} sets variant 6 of kind 5 against variant 7. With 4 exchanges the odd one must end
    // with c lower by 4.
    const std::pair<int, int> pairs[] = {{1, 0}, {1, 2}, {1, 4}, {1, 6}, {2, 0}, {2, 2}, {2, 4},
                                         {2, 6}, {3, 0}, {3, 2}, {3, 4}, {3, 6}, {5, 6}};
    for (int n = 0; n < 500; ++n) {
        const TaskState s = RandomTask();
        for (auto [kind, even] : pairs) {
            const TaskState backward = Run(s, kind, even, 3);
            const TaskState forward = Run(s, kind, even + 1, 3);
            ASSERT_EQ(backward.c - forward.c, Exchanges(s, kind, even))
                << "kind " << kind << " variants " << even << "/" << even + 1;
            // Equal final arrays show that the two variants differ in what they do to c and not in
            // the result of their exchanges.
            ASSERT_EQ(backward.a, forward.a) << "kind " << kind << " variant " << even;
        }
    }
}

TEST_F(Equivalences, PassesGatherTheExtremeAtTheirEnd) {
    // The end of the range where one run must leave the smallest or largest element. For kind 1,
    // variant 0 a lowest value of -5 has to end up in A[highBound]; for kind 6, variant 2 the
    // highest goes to A[lowBound].
    struct Gather {
        int kind, variant;
        bool atHigh, minimum;
    } const gathers[] = {{1, 0, true, true},  {1, 1, true, true},  {3, 0, true, false},
                         {3, 3, true, false}, {6, 0, false, true}, {6, 2, false, false},
                         {6, 1, true, true},  {6, 3, true, false}};
    for (int n = 0; n < 500; ++n) {
        const TaskState s = RandomTask();
        // The extremes are taken from the task's own index range only, since the array has
        // elements outside it. They come from s, before the run.
        const auto first = s.a.begin() + s.lowBound;
        const auto last = s.a.begin() + s.highBound + 1;
        const int lowest = *std::min_element(first, last);
        const int highest = *std::max_element(first, last);
        for (const Gather& g : gathers) {
            const TaskState after = Run(s, g.kind, g.variant, 0);
            const int end = after.a[g.atHigh ? s.highBound : s.lowBound];
            ASSERT_EQ(end, g.minimum ? lowest : highest)
                << "kind " << g.kind << " variant " << g.variant;
        }
    }
}

TEST_F(Equivalences, Kind6EqualityExchangesEqualValuesOnly) {
    for (int n = 0; n < 500; ++n) {
        const TaskState s = RandomTask();
        // Exchanging equal values cannot be seen in the array, so it must come back unchanged even
        // if exchanges took place.
        for (int variant : {4, 5})
            ASSERT_EQ(Run(s, 6, variant, 2).a, s.a) << "variant " << variant;
    }
}

TEST(TwoArrayCounts, SidesAddUpToCountLessTheZeros) {
    for (int variant : {6, 7})
        for (int count = 20; count <= 100; count += 5)
            for (int k = count - 15; k < count; ++k)
                for (int m = 2; m <= 8; ++m) {
                    // The loops cover the ranges DrawTask draws from: count 20 to 100 in fives, k
                    // from count - 15 to count - 1 and m from 2 to 8.
                    TaskState s;
                    s.kind = 6;
                    s.variant = static_cast<uint8_t>(variant);
                    s.count = static_cast<uint8_t>(count);
                    s.k = static_cast<int16_t>(k);
                    s.m = static_cast<int16_t>(m);
                    TaskState below = s, above = s;
                    above.side = 1;
                    tiklar::RunFragment(below);
                    tiklar::RunFragment(above);
                    int zeros = 0;
                    // An element equal to k gives a zero, which belongs to neither side. For
                    // variant 6 with count 20 and k 9 only i = 3 does, so the sides must add up to
                    // 19; with k 19 no square fits and they add up to 20. Both products grow with
                    // i, so zeros is at most 1.
                    for (int i = 1; i <= count; ++i)
                        zeros += (variant == 6 ? i * i : m * i) == k;
                    ASSERT_EQ(below.c + above.c, count - zeros)
                        << "variant " << variant << " count " << count << " k " << k;
                }
}

} // namespace
