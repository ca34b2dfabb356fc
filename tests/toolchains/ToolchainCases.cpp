/*
 * Builds a repeatable list of fragment test cases, each pairing a task as it stands before the run
 * with the c that the simulator leaves. Nested loops cover the discrete parameters, while start
 * values, m and array elements come from one seeded generator passed by reference through both
 * case builders. Because they share it, the number and order of draws are part of the result: one
 * draw more or less changes the values of the cases after it. Further helpers turn a finished case
 * into a failure text and pull out a language's listing rows.
 */
#include "ToolchainCases.h"

#include <random>
#include <sstream>

#include "FragmentCatalogue.h"
#include "ListingTable.h"
#include "RunFragment.h"
#include "TaskParams.h"

namespace tiklar::testing {

namespace {

struct IndexRange {
    uint8_t low;
    uint8_t high;
};

// The highest upper bound, 10, is below the last element given a value, 11, so every range has a
// drawn element just past its end.
constexpr IndexRange kRanges[] = {{0, 9}, {1, 9}, {1, 10}};

// Only the engine's raw output is used, which the standard fixes, so a seed gives
// the same cases with every standard library.
class CaseDraw {
public:
    explicit CaseDraw(std::uint32_t seed) : engine_(seed) {}

    // Both ends are included: for -5 to 5 the span is 11, so an engine output of 13 gives 13 % 11
    // = 2 and the result -3. `high` must not be less than `low`; one less would make the divisor
    // zero.
    int Between(int low, int high) {
        return low + static_cast<int>(engine_() % static_cast<std::uint32_t>(high - low + 1));
    }

    int16_t StartOfC() { return static_cast<int16_t>(10 * Between(0, 10)); }

private:
    std::mt19937 engine_;
};

ToolchainCase Rendered(TaskState s) {
    FillListing(s);
    // The copy is taken after the listing is filled and before the run, so the case holds the rows
    // together with the start value of c. RunFragment then changes only the local `s`.
    ToolchainCase tc{s, 0};
    RunFragment(s);
    tc.expectedC = s.c;
    return tc;
}

TaskState SingleArrayTask(int kind, int variant, int action, int side, IndexRange range,
                          CaseDraw& draw) {
    const int c = draw.StartOfC();
    const int m = draw.Between(-5, 5);
    // Elements outside the index range get values too, so a row that strays
    // beyond it reads what the simulator never does and disagrees.
    TaskState s = MakeTask({.kind = kind,
                            .variant = variant,
                            .action = action,
                            .side = side,
                            .lowBound = range.low,
                            .highBound = range.high,
                            .c = c,
                            .m = m});
    for (int i = 0; i < kSetElements; ++i)
        s.a[static_cast<std::size_t>(i)] = static_cast<int16_t>(draw.Between(-5, 14));
    return s;
}

// Kinds and variants give 6 * 8 - 2 = 46 fragments, and each gets 4 * 2 * 3 = 24 cases, 1104 in
// all.
void AddSingleArrayCases(std::vector<ToolchainCase>& cases, CaseDraw& draw) {
    for (int kind = 1; kind <= 6; ++kind)
        for (int variant = 0; variant <= 7; ++variant) {
            if (kind == 6 && variant >= 6)
                continue; // the two-array fragments
            for (int action = 0; action <= 3; ++action)
                for (int side = 0; side <= 1; ++side)
                    for (const IndexRange range : kRanges)
                        cases.push_back(
                            Rendered(SingleArrayTask(kind, variant, action, side, range, draw)));
        }
}

void AddTwoArrayCases(std::vector<ToolchainCase>& cases, CaseDraw& draw) {
    for (int variant = 6; variant <= 7; ++variant)
        for (int count = 20; count <= 100; count += 5)
            for (int k = count - 15; k <= count - 1; ++k)
                for (int side = 0; side <= 1; ++side) {
                    const int m = draw.Between(2, 8);
                    const int c = draw.StartOfC();
                    // Neither plays a part here; drawn all the same, as in a real task.
                    const int action = draw.Between(0, 3);
                    // The drawn limits must stay in step with the three entries of kRanges.
                    const IndexRange range = kRanges[draw.Between(0, 2)];
                    const TaskState s = MakeTask({.kind = 6,
                                                  .variant = variant,
                                                  .action = action,
                                                  .side = side,
                                                  .lowBound = range.low,
                                                  .highBound = range.high,
                                                  .c = c,
                                                  .m = m,
                                                  .k = k,
                                                  .count = count});
                    cases.push_back(Rendered(s));
                }
}

} // namespace

std::vector<ToolchainCase> MakeToolchainCases(std::uint32_t seed) {
    CaseDraw draw(seed);
    std::vector<ToolchainCase> cases;
    AddSingleArrayCases(cases, draw);
    AddTwoArrayCases(cases, draw);
    return cases;
}

std::string DescribeCase(const ToolchainCase& tc) {
    const TaskState& s = tc.task;
    std::ostringstream out;
    // int{} prints a byte-sized field as a number, where a stream would write a character.
    out << "kind " << int{s.kind} << ", variant " << int{s.variant};
    if (IsTwoArray(s)) {
        out << ", side " << int{s.side} << ", count " << int{s.count} << ", k " << s.k << ", m "
            << s.m << ", start c " << s.c;
        return out.str();
    }
    out << ", action " << int{s.action} << ", side " << int{s.side} << ", bounds "
        << int{s.lowBound} << ".." << int{s.highBound} << ", start c " << s.c << ", m " << s.m
        << ", A[0..]";
    for (int i = 0; i < kSetElements; ++i)
        out << ' ' << s.a[static_cast<std::size_t>(i)];
    return out.str();
}

std::vector<std::string> FragmentRows(const TaskState& s, std::size_t lang) {
    std::vector<std::string> rows;
    // The last row is included: a rowCount of 5 gives rows 2, 3, 4 and 5, and one below 2 gives an
    // empty vector.
    for (std::size_t row = 2; row <= s.rowCount[lang]; ++row)
        rows.push_back(s.listing[row][lang]);
    return rows;
}

} // namespace tiklar::testing
