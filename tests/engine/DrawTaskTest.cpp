/*
 * Checks how DrawTask turns a run of values u, from 0 up to just below 1, into a task. All tests
 * but the last hand it a ScriptedRandom with chosen values: the first ten settle the parameters,
 * and a task on one array takes one more for each element of A. The fields, the intro text or the
 * number of values taken are then compared with results written out by hand. The last test draws
 * many real tasks instead and checks the ranges that must hold for each.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "DrawTask.h"
#include "FragmentCatalogue.h"
#include "ScriptedRandom.h"

namespace {

using tiklar::TaskState;
using tiklar::testing::ScriptedRandom;

const double kTop = std::nextafter(1.0, 0.0); // the largest value below 1

// The u that makes floor(u * n) + offset give the wanted value.
double For(int value, int n, int offset = 0) {
    // The half aims at the middle of the interval that gives value, so rounding cannot tip floor
    // over to a neighbour. For(6, 6, 1) is 5.5 / 6, and floor(5.5) + 1 gives 6.
    return (value - offset + 0.5) / n;
}

struct Parameters {
    int lowBound, highBound, count, k, kind, variant, action, side, c, m;
};

// values is the script and taken is how many of them the draw must use: 10 for a two-array task,
// 20 when A[0] to A[9] are drawn as well, 19 for A[1] to A[9].
struct DrawCase {
    const char* name;
    std::vector<double> values;
    Parameters expected;
    std::size_t taken;
};

// In the last case 0.5 squared is 0.25, floor(0.25 * 11) is 2 and c is 20; without the squaring it
// would be 50. k falls as its value rises: 0 gives count - 1 (19 for 20) and kTop gives count - 15
// (85 for 100).
const DrawCase kDrawCases[] = {
    {"all zero", std::vector<double>(20, 0.0), {0, 9, 20, 19, 1, 0, 0, 0, 0, -5}, 20},
    {"lowBound 0 keeps highBound at 9 even at the top",
     {0.0, kTop, kTop, kTop, 0.0, kTop, kTop, kTop, kTop, kTop, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0, 9, 100, 85, 1, 7, 3, 1, 100, 5},
     20},
    {"all just below one is a two-array task",
     std::vector<double>(10, kTop),
     {1, 10, 100, 85, 6, 7, 3, 1, 100, 8},
     10},
    {"lowBound 1 with highBound 9 takes nine values for A",
     {kTop, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {1, 9, 20, 19, 1, 0, 0, 0, 0, -5},
     19},
    {"two-array m starts at 2",
     {0.0, 0.0, 0.0, 0.0, For(6, 6, 1), For(6, 8), 0.0, 0.0, 0.0, 0.0},
     {0, 9, 20, 19, 6, 6, 0, 0, 0, 2},
     10},
    {"c is squared before scaling",
     {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.5, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0, 9, 20, 19, 1, 0, 0, 0, 20, 0},
     20},
};

Parameters Drawn(const TaskState& s) {
    return {s.lowBound, s.highBound, s.count, s.k, s.kind, s.variant, s.action, s.side, s.c, s.m};
}

// Comparing texts instead of structs lets a failed check show every parameter by name.
std::string Text(const Parameters& p) {
    return "lowBound " + std::to_string(p.lowBound) + ", highBound " + std::to_string(p.highBound) +
           ", count " + std::to_string(p.count) + ", k " + std::to_string(p.k) + ", kind " +
           std::to_string(p.kind) + ", variant " + std::to_string(p.variant) + ", action " +
           std::to_string(p.action) + ", side " + std::to_string(p.side) + ", c " +
           std::to_string(p.c) + ", m " + std::to_string(p.m);
}

TEST(DrawTask, EachFormulaAtTheEdgesAndTheNumberOfValuesTaken) {
    for (const DrawCase& d : kDrawCases) {
        ScriptedRandom random(d.values);
        TaskState s;
        tiklar::DrawTask(s, random);
        EXPECT_EQ(Text(Drawn(s)), Text(d.expected)) << d.name;
        EXPECT_EQ(random.taken, d.taken) << d.name;
        EXPECT_EQ(random.reseeds, 1) << d.name;
    }
}

TEST(DrawTask, ArrayValuesAtBothEndsOfTheirRange) {
    std::vector<double> values(10, 0.0);
    values[0] = 0.0; // lowBound 0
    // The ten values after the parameters become A[0] to A[9]: 0.0 gives the low end, -5, and kTop
    // gives floor(20 * u) - 5 = 14.
    for (int i = 0; i < 10; ++i)
        values.push_back(i % 2 ? kTop : 0.0);
    ScriptedRandom random(values);
    TaskState s;
    tiklar::DrawTask(s, random);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(s.a[i], i % 2 ? 14 : -5) << "A[" << i << "]";
}

TEST(DrawTask, IntroListsTheValuesAsDrawn) {
    const int drawn[] = {3, -2, 0, 7, 14, -5, 1, 1, 9};
    // kTop makes lowBound 1 and the 0.0 after it keeps highBound at 9, so the draw needs exactly
    // the nine numbers of drawn. For turns 3 into 8.5 / 20, and floor(8.5) - 5 is 3 again.
    std::vector<double> values = {kTop, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, For(0, 11, -5)};
    for (int v : drawn)
        values.push_back(For(v, 20, -5));
    ScriptedRandom random(values);
    TaskState s;
    tiklar::DrawTask(s, random);
    EXPECT_EQ(s.introText, "Ниже приведён фрагмент программы, в которой используется одномерный "
                           "целочисленный массив A с индексами от 1 до 9. Значения элементов равны "
                           "3, -2, 0, 7, 14, -5, 1, 1, 9 соответственно, т.е. A[1] = 3, A[2] = -2, "
                           "A[3] = 0 и т.д.");
}

TEST(DrawTask, TwoArrayTaskLeavesAUntouchedAndNamesCount) {
    // The arrays of this form run from 1 to count, not from lowBound to highBound. The third value
    // gives floor(3.5) * 5 + 20 = 35.
    ScriptedRandom random(
        {0.0, 0.0, 3.5 / 17 /* count 35 */, 0.0, For(6, 6, 1), For(7, 8), 0.0, 0.0, 0.0, 0.0});
    TaskState s;
    // 77 lies outside -5 to 14, so an element written by the draw cannot pass for an untouched
    // one.
    s.a.fill(77);
    tiklar::DrawTask(s, random);
    EXPECT_EQ(s.count, 35);
    EXPECT_EQ(s.introText, "Ниже представлен фрагмент программы, в которой используются "
                           "одномерные целочисленные массивы A и B с индексами от 1 до 35.");
    for (int i = 0; i <= 100; ++i)
        ASSERT_EQ(s.a[i], 77) << "A[" << i << "]";
}

TEST(DrawTask, SingleArrayTaskTouchesOnlyItsRange) {
    ScriptedRandom random(std::vector<double>(20, 0.0));
    TaskState s;
    s.a.fill(77);
    tiklar::DrawTask(s, random);
    EXPECT_EQ(s.a[10], 77);
    EXPECT_EQ(s.a[11], 77);
    EXPECT_EQ(s.a[9], -5);
}

// The intro's value list, as the numbers between "равны " and " соответственно".
std::vector<int> ListedValues(const std::string& intro) {
    const std::string from = "равны ";
    const auto begin = intro.find(from) + from.size();
    const auto end = intro.find(" соответственно, т.е. A[");
    std::vector<int> values;
    // The added separator ends the last number like the others, so pos lands exactly on
    // list.size() and the loop stops: "3, -2, " is read at 0 and at 3 and ends at 7.
    std::string list = intro.substr(begin, end - begin) + ", ";
    for (std::size_t pos = 0; pos < list.size();) {
        const auto comma = list.find(", ", pos);
        values.push_back(std::stoi(list.substr(pos, comma - pos)));
        pos = comma + 2;
    }
    return values;
}

TEST(DrawTask, RealDrawsKeepEveryInvariant) {
    tiklar::TimeSeededRandom random;
    TaskState s;
    std::set<std::pair<int, int>> ranges;
    std::set<int> kinds, starts;
    int twoArray = 0;
    for (int n = 0; n < 20000; ++n) {
        tiklar::DrawTask(s, random);
        ASSERT_LE(s.lowBound, 1);
        // Constrains only lowBound 0, since with lowBound 1 the value is compared with itself; the
        // next line then allows 9 or 10.
        ASSERT_EQ(s.highBound, s.lowBound == 0 ? 9 : s.highBound);
        ASSERT_TRUE(s.highBound == 9 || s.highBound == 10);
        ASSERT_TRUE(s.count >= 20 && s.count <= 100 && s.count % 5 == 0) << int(s.count);
        ASSERT_TRUE(s.k >= s.count - 15 && s.k <= s.count - 1) << s.k;
        ASSERT_TRUE(s.kind >= 1 && s.kind <= 6 && s.variant <= 7 && s.action <= 3 && s.side <= 1);
        ASSERT_TRUE(s.c >= 0 && s.c <= 100 && s.c % 10 == 0) << s.c;
        ranges.insert({s.lowBound, s.highBound});
        kinds.insert(s.kind);
        starts.insert(s.c);
        if (tiklar::IsTwoArray(s)) {
            ++twoArray;
            ASSERT_TRUE(s.m >= 2 && s.m <= 8) << s.m;
            // A two-array task lists no values in its intro and leaves A alone, so the checks
            // below do not apply to it.
            continue;
        }
        ASSERT_TRUE(s.m >= -5 && s.m <= 5) << s.m;
        const std::vector<int> listed = ListedValues(s.introText);
        ASSERT_EQ(listed.size(), static_cast<std::size_t>(s.highBound - s.lowBound + 1));
        for (int i = s.lowBound; i <= s.highBound; ++i) {
            ASSERT_TRUE(s.a[i] >= -5 && s.a[i] <= 14) << s.a[i];
            ASSERT_EQ(listed[static_cast<std::size_t>(i - s.lowBound)], s.a[i]);
        }
    }
    EXPECT_EQ(ranges.size(), 3u) << "index ranges 0-9, 1-9 and 1-10 all occur";
    EXPECT_EQ(kinds.size(), 6u);
    // The eleven starts are 0, 10 and so on up to 100. Squaring makes 100 the rarest: it needs a
    // value above about 0.953, which evenly spread values still reach some 900 times in 20000
    // draws.
    EXPECT_EQ(starts.size(), 11u);
    EXPECT_GT(twoArray, 0);
}

} // namespace
