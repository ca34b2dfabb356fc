#include "Explanation.h"

#include <cassert>
#include <string_view>

#include "FragmentCatalogue.h"
#include "FragmentText.h"
#include "ListingTable.h"

namespace tiklar {

namespace {

using TracedPass = ExplanationTrace::TracedPass;

std::vector<int> ShownA(const TaskState& s) {
    return {s.a.begin() + s.lowBound, s.a.begin() + s.highBound + 1};
}

std::string_view WithoutIndent(std::string_view row) {
    const std::size_t first = row.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : row.substr(first);
}

// The rows the task showed in language lang, row 2 onwards.
std::vector<std::string_view> Rows(const TaskState& s, std::size_t lang) {
    std::vector<std::string_view> rows;
    for (int row = 2; row <= s.rowCount[lang]; ++row)
        rows.emplace_back(s.listing[static_cast<std::size_t>(row)][lang]);
    return rows;
}

// A row of the listing found by its text: its place in `rows` and its text.
struct FoundRow {
    std::size_t row;
    std::string text;
};

// The one condition row: the text between the language's "if" and its "then".
std::optional<FoundRow> ConditionOfListing(const std::vector<std::string_view>& rows,
                                           const Notation& n) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::string_view text = WithoutIndent(rows[row]);
        if (text.size() > n.ifOpen.size() + n.ifClose.size() && text.starts_with(n.ifOpen) &&
            text.ends_with(n.ifClose))
            return FoundRow{row,
                            std::string(text.substr(n.ifOpen.size(), text.size() - n.ifOpen.size() -
                                                                         n.ifClose.size()))};
    }
    return std::nullopt;
}

bool IsNamePart(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
           ch == '_';
}

// Whether a statement row assigns to the variable or array `name`.
bool AssignsTo(std::string_view text, char name, const Notation& n) {
    return text.size() > 1 && text[0] == name && (text[1] == n.open || !IsNamePart(text[1]));
}

std::string_view WithoutEnd(std::string_view text, const Notation& n) {
    if (!n.end.empty() && text.ends_with(n.end))
        text.remove_suffix(n.end.size());
    return text;
}

// The first statement row that assigns to an element of array `array`, without its ";".
std::optional<FoundRow> AssignmentOfListing(const std::vector<std::string_view>& rows,
                                            const Notation& n, char array) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::string_view text = WithoutIndent(rows[row]);
        if (text.size() >= 2 && text[0] == array && text[1] == n.open)
            return FoundRow{row, std::string(WithoutEnd(text, n))};
    }
    return std::nullopt;
}

// The statements the condition guards: the rows after it that assign to c,
// t or an element of A, skipping the block rows between them.
std::vector<std::size_t> GuardedRows(const std::vector<std::string_view>& rows,
                                     std::size_t conditionRow, const Notation& n,
                                     std::size_t wanted) {
    std::vector<std::size_t> guarded;
    for (std::size_t row = conditionRow + 1; row < rows.size() && guarded.size() < wanted; ++row) {
        const std::string_view text = WithoutIndent(rows[row]);
        if (AssignsTo(text, 'c', n) || AssignsTo(text, 't', n) || AssignsTo(text, 'A', n))
            guarded.push_back(row);
    }
    return guarded;
}

// The value an index written in the listing stands for: "i", "i - 1", "i + 1"
// or a number such as the end index.
std::optional<int> IndexValue(std::string_view index, int i) {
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
        value = value * 10 + (ch - '0');
    }
    return value;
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

// "A[3]" or "A(3)".
void AppendElementName(std::string& out, const Notation& n, int index) {
    out += 'A';
    out += n.open;
    AppendNum(out, index);
    out += n.close;
}

// How Rewrite writes what a text reads.
enum class Reading {
    Values,  // every element, m and i by its value before the pass: "4 > 1"
    Indices, // every element by its index, m and i as they are: "A[3] - A[2]"
};

// The text with what it reads rewritten; every index of A it read is added to
// `read`. nullopt when the text holds something this reading does not know.
std::optional<std::string> Rewrite(std::string_view text, Reading reading, const Notation& n,
                                   const TaskState& s, const std::vector<int>& before, int i,
                                   std::vector<int>* read = nullptr) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const char ch = text[at];
        const bool startsName = at == 0 || !IsNamePart(text[at - 1]);
        if (ch == 'A' && startsName && at + 1 < text.size() && text[at + 1] == n.open) {
            const std::size_t close = text.find(n.close, at + 2);
            if (close == std::string_view::npos)
                return std::nullopt;
            const std::optional<int> index = IndexValue(text.substr(at + 2, close - at - 2), i);
            if (!index || *index < s.lowBound || *index > s.highBound)
                return std::nullopt;
            if (read)
                read->push_back(*index);
            if (reading == Reading::Values)
                AppendValue(out, before[static_cast<std::size_t>(*index - s.lowBound)]);
            else
                AppendElementName(out, n, *index);
            at = close + 1;
            continue;
        }
        const bool endsName = at + 1 == text.size() || !IsNamePart(text[at + 1]);
        if (reading == Reading::Values && (ch == 'm' || ch == 'i') && startsName && endsName) {
            AppendValue(out, ch == 'm' ? s.m : i);
            ++at;
            continue;
        }
        // One space where a language's row keeps two.
        if (!(ch == ' ' && out.ends_with(' ')))
            out += ch;
        ++at;
    }
    return out;
}

// The term the action row adds to c ("A[i + 1]", "A[i] - A[i - 1]", "i"), when
// it adds an element, a difference or i.
std::optional<std::string_view> AddedTermOfListing(std::string_view actionRow, const Notation& n) {
    std::string_view text = WithoutEnd(WithoutIndent(actionRow), n);
    const std::size_t plus = text.find("c + ");
    if (plus == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(plus + 4);
    if (text != "i" && text.find(n.open) == std::string_view::npos)
        return std::nullopt;
    return text;
}

// One operand of the condition in words, named with its value.
void AppendSpokenOperand(std::string& text, const Operand& o, const TaskState& s, const Notation& n,
                         const std::vector<int>& before, int i) {
    const auto at = [&](int index) { return before[static_cast<std::size_t>(index - s.lowBound)]; };
    switch (o.term) {
    case Term::Element:
    case Term::EndElement: {
        const int index = o.term == Term::Element ? i + o.first : EndIndex(s);
        AppendElementName(text, n, index);
        text += " = ";
        AppendNum(text, at(index));
        return;
    }
    case Term::Difference: {
        const int first = at(i + o.first);
        const int second = at(i + o.second);
        AppendElementName(text, n, i + o.first);
        text += " - ";
        AppendElementName(text, n, i + o.second);
        text += " = ";
        AppendNum(text, first);
        text += " - ";
        AppendValue(text, second);
        text += " = ";
        AppendNum(text, first - second);
        return;
    }
    case Term::M:
        text += "m = ";
        AppendNum(text, s.m);
        return;
    case Term::LoopVar:
        text += "i = ";
        AppendNum(text, i);
        return;
    case Term::Zero:
        text += '0';
        return;
    }
}

std::string SpokenCondition(const TaskState& s, const Notation& n, const std::vector<int>& before,
                            int i) {
    const Fragment& f = FragmentOf(s);
    constexpr const char* kRelations[] = {" меньше ", " больше ", " равно "};
    std::string text;
    text.reserve(64);
    AppendSpokenOperand(text, f.left, s, n, before, i);
    text += kRelations[static_cast<int>(f.relation)];
    AppendSpokenOperand(text, f.right, s, n, before, i);
    return text;
}

ExplainedTwoArray SumUpTwoArray(const TaskState& s, const std::vector<TracedPass>& passes,
                                FoundRow fill, FoundRow difference) {
    ExplainedTwoArray two;
    two.fill = std::move(fill.text);
    two.fillRow = fill.row;
    two.difference = std::move(difference.text);
    two.differenceRow = difference.row;
    two.count = s.count;
    two.firstA = s.a[1];
    two.lastA = s.a[s.count];
    two.firstB = s.b[1];
    two.lastB = s.b[s.count];
    for (std::size_t n = 0; n < passes.size(); ++n) {
        const TracedPass& pass = passes[n];
        const int i = pass.i;
        if (n + 1 < passes.size() && passes[n + 1].held != pass.held)
            two.changes.push_back({i, s.b[static_cast<std::size_t>(i)],
                                   s.b[static_cast<std::size_t>(i + 1)], pass.held});
        if (!pass.held)
            continue;
        ++two.heldCount;
        if (!two.heldRanges.empty() && two.heldRanges.back().second == i - 1)
            two.heldRanges.back().second = i;
        else
            two.heldRanges.emplace_back(i, i);
    }
    return two;
}

} // namespace

void ExplanationTrace::Start(const TaskState& s) {
    twoArray_ = IsTwoArray(s);
    startC_ = s.c;
    startA_ = ShownA(s);
    passes_.clear();
}

void ExplanationTrace::Step(const TaskState& s, int i, bool held) {
    // The two-array summary needs only where the sign test held.
    passes_.push_back({i, held, s.c, twoArray_ ? std::vector<int>{} : ShownA(s)});
}

std::optional<Explanation> ExplanationTrace::Explain(const TaskState& s, std::size_t lang) const {
    const Notation& n = NotationOf(lang);
    const std::vector<std::string_view> rows = Rows(s, lang);
    std::optional<FoundRow> condition = ConditionOfListing(rows, n);
    if (!condition) {
        assert(false && "every listing has a condition row");
        return std::nullopt;
    }
    Explanation e;
    e.lang = lang;
    e.open = n.open;
    e.close = n.close;
    e.listing.assign(rows.begin(), rows.end());
    e.startC = startC_;
    e.lowBound = s.lowBound;
    e.highBound = s.highBound;
    e.startA = startA_;
    e.condition = std::move(condition->text);
    e.conditionRow = condition->row;
    e.finalC = s.c;
    e.expectedAnswer = s.expectedAnswer;

    if (twoArray_) {
        std::optional<FoundRow> fill = AssignmentOfListing(rows, n, 'A');
        std::optional<FoundRow> difference = AssignmentOfListing(rows, n, 'B');
        e.heldRows = GuardedRows(rows, e.conditionRow, n, 1);
        if (!fill || !difference || e.heldRows.size() != 1) {
            assert(false && "a two-array listing has its fill, difference and count rows");
            return std::nullopt;
        }
        e.twoArray = SumUpTwoArray(s, passes_, std::move(*fill), std::move(*difference));
        return e;
    }

    // The action, the saving of A[i] in t and the two assignments of the exchange.
    e.heldRows = GuardedRows(rows, e.conditionRow, n, 4);
    if (e.heldRows.size() != 4) {
        assert(false && "a single-array listing has its action and exchange rows");
        return std::nullopt;
    }
    const std::optional<std::string_view> addedTerm = AddedTermOfListing(rows[e.heldRows[0]], n);
    if (HasMRow(s))
        e.m = s.m;
    const std::vector<int>* before = &startA_;
    int c = startC_;
    for (const TracedPass& pass : passes_) {
        ExplainedPass shown;
        shown.i = pass.i;
        shown.spoken = SpokenCondition(s, n, *before, pass.i);
        shown.held = pass.held;
        shown.cBefore = c;
        shown.cAfter = pass.c;
        shown.a = pass.a;
        std::optional<std::string> values =
            Rewrite(e.condition, Reading::Values, n, s, *before, pass.i, &shown.compared);
        if (!values) {
            assert(false && "every condition can be read back");
            return std::nullopt;
        }
        shown.values = std::move(*values);
        if (pass.held) {
            shown.exchangedFirst = pass.i;
            shown.exchangedSecond = ExchangePartner(s, pass.i);
        }
        // i is named as an element is, so that c + i never reads like c + 1.
        if (pass.held && addedTerm == "i") {
            shown.addedTerm = "i";
            if (pass.i < 0)
                shown.addedValues += '(';
            AppendNum(shown.addedValues, pass.i);
            if (pass.i < 0)
                shown.addedValues += ')';
        } else if (pass.held && addedTerm) {
            std::optional<std::string> term =
                Rewrite(*addedTerm, Reading::Indices, n, s, *before, pass.i);
            std::optional<std::string> termValues =
                Rewrite(*addedTerm, Reading::Values, n, s, *before, pass.i);
            if (!term || !termValues) {
                assert(false && "every action can be read back");
                return std::nullopt;
            }
            // A difference, or a negative element, is added in parentheses; the
            // term with its indices written as numbers holds no other minus.
            const bool difference = term->find(" - ") != std::string::npos;
            const bool bracket = difference || termValues->starts_with('-');
            shown.addedTerm = difference ? "(" + *term + ")" : *term;
            shown.addedValues = bracket ? "(" + *termValues + ")" : *termValues;
        }
        e.passes.push_back(std::move(shown));
        before = &pass.a;
        c = pass.c;
    }
    return e;
}

} // namespace tiklar
