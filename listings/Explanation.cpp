/*
 * Records a fragment's run pass by pass and afterwards turns the record into an explanation of the
 * task in one language. Start must see the state before the first pass, and Step the state after
 * each pass in the order run; Explain then combines that record with the task's final state. The
 * condition is read back from the listing's own text, so the explanation quotes what the student
 * saw. A single-array task is explained pass by pass, a two-array one by a summary.
 */
#include "Explanation.h"

#include <cassert>
#include <string_view>

#include "FragmentCatalogue.h"
#include "FragmentText.h"
#include "ListingTable.h"

namespace tiklar {

namespace {

using TracedPass = ExplanationTrace::TracedPass;

// Element k of the array lands at position k - lowBound; the + 1 keeps highBound itself in the
// copy.
std::vector<int> ShownA(const TaskState& s) {
    return {s.a.begin() + s.lowBound, s.a.begin() + s.highBound + 1};
}

std::string_view WithoutIndent(std::string_view row) {
    const std::size_t first = row.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : row.substr(first);
}

// The rows the task showed in language lang, row 2 onwards.
std::vector<std::string_view> Rows(const TaskState& s, std::size_t lang) {
    // The views point into the listing's strings, so they hold only while the task's listing stays
    // unchanged.
    std::vector<std::string_view> rows;
    // rowCount is the number of the last row written, not a count from row 2, hence the inclusive
    // bound.
    for (int row = 2; row <= s.rowCount[lang]; ++row)
        rows.emplace_back(s.listing[static_cast<std::size_t>(row)][lang]);
    return rows;
}

// The text between the language's "if" and its "then" in the one condition row.
std::optional<std::string> ConditionOfListing(const std::vector<std::string_view>& rows,
                                              const Notation& n) {
    for (std::string_view row : rows) {
        const std::string_view text = WithoutIndent(row);
        // The strict length test keeps the opening and the closing from sharing characters and the
        // condition from being empty: with 3 and 5 characters of frame, a row of 8 is passed over
        // and one of 9 yields one character.
        if (text.size() > n.ifOpen.size() + n.ifClose.size() && text.starts_with(n.ifOpen) &&
            text.ends_with(n.ifClose))
            return std::string(
                text.substr(n.ifOpen.size(), text.size() - n.ifOpen.size() - n.ifClose.size()));
    }
    return std::nullopt;
}

// The first statement row that assigns to array `array`, without its ";".
std::optional<std::string> AssignmentOfListing(const std::vector<std::string_view>& rows,
                                               const Notation& n, char array) {
    for (std::string_view row : rows) {
        std::string_view text = WithoutIndent(row);
        if (text.size() < 2 || text[0] != array || text[1] != n.open)
            continue;
        if (!n.end.empty() && text.ends_with(n.end))
            text.remove_suffix(n.end.size());
        return std::string(text);
    }
    return std::nullopt;
}

// The value an index written in the listing stands for: "i", "i - 1", "i + 1"
// or a number such as the end index.
std::optional<int> IndexValue(std::string_view index, int i) {
    // The spelling must match exactly, single spaces included; "i-1" falls through to the digit
    // loop and gives nullopt.
    if (index == "i")
        return i;
    if (index == "i - 1")
        return i - 1;
    if (index == "i + 1")
        return i + 1;
    int value = 0;
    if (index.empty())
        return std::nullopt;
    for (char ch : index) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        // "10" is read as 1, then 1 * 10 + 0 = 10.
        value = value * 10 + (ch - '0');
    }
    return value;
}

bool IsNamePart(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
           ch == '_';
}

void AppendValue(std::string& out, int value) {
    // A negative value right after a minus sign keeps its own sign apart.
    const bool bracket = value < 0 && out.ends_with("- ");
    if (bracket)
        out += '(';
    AppendNum(out, value);
    if (bracket)
        out += ')';
}

// The condition with every element, m and i replaced by its value before the
// pass; nullopt when the text holds something this reading does not know.
std::optional<std::string> Substitute(std::string_view condition, const Notation& n,
                                      const TaskState& s, const std::vector<int>& before, int i) {
    std::string out;
    // With i = 3, m = 5 and elements 3 and 4 holding 7 and -2, "A[i] - A[i + 1] > m" becomes "7 -
    // (-2) > 5" where the language indexes with square brackets.
    for (std::size_t at = 0; at < condition.size();) {
        const char ch = condition[at];
        const bool startsName = at == 0 || !IsNamePart(condition[at - 1]);
        if (ch == 'A' && startsName && at + 1 < condition.size() && condition[at + 1] == n.open) {
            const std::size_t close = condition.find(n.close, at + 2);
            if (close == std::string_view::npos)
                return std::nullopt;
            const std::optional<int> index =
                IndexValue(condition.substr(at + 2, close - at - 2), i);
            // before holds only the elements from lowBound to highBound, so any other index has no
            // value to show and would read outside the vector.
            if (!index || *index < s.lowBound || *index > s.highBound)
                return std::nullopt;
            AppendValue(out, before[static_cast<std::size_t>(*index - s.lowBound)]);
            at = close + 1;
            continue;
        }
        const bool endsName = at + 1 == condition.size() || !IsNamePart(condition[at + 1]);
        // A lone m or i is a variable; the same letter inside a longer word, such as the i of
        // "if", is copied unchanged.
        if ((ch == 'm' || ch == 'i') && startsName && endsName) {
            AppendValue(out, ch == 'm' ? s.m : i);
            ++at;
            continue;
        }
        out += ch;
        ++at;
    }
    return out;
}

ExplainedTwoArray SumUpTwoArray(const TaskState& s, const std::vector<TracedPass>& passes,
                                std::string fill, std::string difference) {
    ExplainedTwoArray two;
    two.fill = std::move(fill);
    two.difference = std::move(difference);
    two.count = s.count;
    // Elements 1 to count are the ones summarised, and their values are taken from the task as it
    // stands now, since the trace keeps no arrays for this shape.
    two.firstA = s.a[1];
    two.lastA = s.a[s.count];
    two.firstB = s.b[1];
    two.lastB = s.b[s.count];
    for (const TracedPass& pass : passes) {
        if (!pass.held)
            continue;
        const int i = pass.i;
        ++two.heldCount;
        // Neighbouring passes merge into one range: holds at 1, 2, 3 and 5 give (1, 3) and (5, 5)
        // with heldCount 4. Only the last range is looked at, so merging relies on i rising by one
        // from pass to pass.
        if (!two.heldRanges.empty() && two.heldRanges.back().second == i - 1)
            two.heldRanges.back().second = i;
        else
            two.heldRanges.emplace_back(i, i);
    }
    return two;
}

} // namespace

// Clearing the passes lets one trace object serve task after task.
void ExplanationTrace::Start(const TaskState& s) {
    twoArray_ = IsTwoArray(s);
    startC_ = s.c;
    startA_ = ShownA(s);
    passes_.clear();
}

// Must be called once the pass has done its work on c and the array, because the values stored
// here are shown as the pass's result and as the next pass's starting point.
void ExplanationTrace::Step(const TaskState& s, int i, bool held) {
    // The two-array summary needs only where the sign test held.
    passes_.push_back({i, held, s.c, twoArray_ ? std::vector<int>{} : ShownA(s)});
}

// s has to be the task that was traced, after its last pass: the final c, the bounds, m and the
// listing come from it, the starting values from the trace. A listing that cannot be read back
// stops a build with assertions and gives nullopt in one without.
std::optional<Explanation> ExplanationTrace::Explain(const TaskState& s, std::size_t lang) const {
    const Notation& n = NotationOf(lang);
    const std::vector<std::string_view> rows = Rows(s, lang);
    std::optional<std::string> condition = ConditionOfListing(rows, n);
    if (!condition) {
        assert(false && "every listing has a condition row");
        return std::nullopt;
    }
    Explanation e;
    e.lang = lang;
    e.languageName = s.listing[1][lang];
    e.open = n.open;
    e.close = n.close;
    e.listing.assign(rows.begin(), rows.end());
    e.startC = startC_;
    e.lowBound = s.lowBound;
    e.highBound = s.highBound;
    e.startA = startA_;
    e.condition = std::move(*condition);
    e.finalC = s.c;
    e.expectedAnswer = s.expectedAnswer;

    if (twoArray_) {
        std::optional<std::string> fill = AssignmentOfListing(rows, n, 'A');
        std::optional<std::string> difference = AssignmentOfListing(rows, n, 'B');
        if (!fill || !difference) {
            assert(false && "a two-array listing has its fill and difference rows");
            return std::nullopt;
        }
        e.twoArray = SumUpTwoArray(s, passes_, std::move(*fill), std::move(*difference));
        return e;
    }

    // m is passed on only for tasks that have a row for it.
    if (HasMRow(s))
        e.m = s.m;
    // before and c carry the state from one pass to the next: with c starting at 10, then 10 and
    // 15 after two passes, the second is shown going from 10 to 15.
    const std::vector<int>* before = &startA_;
    int c = startC_;
    for (const TracedPass& pass : passes_) {
        std::optional<std::string> values = Substitute(e.condition, n, s, *before, pass.i);
        if (!values) {
            assert(false && "every condition can be read back");
            return std::nullopt;
        }
        ExplainedPass shown{.i = pass.i,
                            .values = std::move(*values),
                            .held = pass.held,
                            .cBefore = c,
                            .cAfter = pass.c,
                            .a = pass.a};
        // Without an exchange the two positions are left as they were initialised.
        if (pass.held) {
            shown.exchangedFirst = pass.i;
            shown.exchangedSecond = ExchangePartner(s, pass.i);
        }
        e.passes.push_back(std::move(shown));
        // Points into passes_, which stays unchanged here; that is why pass.a is copied into the
        // shown pass and not moved out of the trace.
        before = &pass.a;
        c = pass.c;
    }
    return e;
}

} // namespace tiklar
