/*
 * Writes an explanation as plain text with aligned columns, and supplies the phrases the step view
 * shares. AppendExplanationText sets the order: the listing in the full form, then either the
 * two-array summary or the start values and the table of passes, then the result. Columns are
 * measured in characters, not bytes, because the texts mix Cyrillic and ASCII. The table's cells
 * are all built before the first line is printed, since each column is as wide as its widest
 * entry.
 */
#include "ExplanationText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "FragmentText.h"
#include "Languages.h"

namespace tiklar {

namespace {

std::string Num(int value) {
    std::string text;
    AppendNum(text, value);
    return text;
}

// The digits of a number, for a cell that is padded: no string of their own.
class Digits {
public:
    explicit Digits(int value)
        : end_(std::to_chars(digits_.data(), digits_.data() + digits_.size(), value).ptr) {}
    // The view points into this object's own buffer. A temporary Digits lasts to the end of the
    // full expression, long enough for a call argument but not for a view kept in a variable.
    operator std::string_view() const {
        return {digits_.data(), static_cast<std::size_t>(end_ - digits_.data())};
    }

private:
    // The longest 32-bit value, -2147483648, takes 11 characters, and to_chars adds no terminator.
    // end_ points into this array, so a copied Digits would still refer to the original's buffer.
    std::array<char, 12> digits_;
    const char* end_;
};

// Characters a monospace font shows for a UTF-8 text.
std::size_t Width(std::string_view text) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped: "да" is 4 bytes but
    // counts as 2.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
}

// Ends a line; cells padded for the columns leave no spaces at its end.
void EndLine(std::string& out) {
    // On text made of spaces alone the search gives npos, and npos + 1 wraps to 0, so everything
    // is erased. The search stops at an earlier '\n', so preceding lines stay untouched.
    out.erase(out.find_last_not_of(' ') + 1);
    out += '\n';
}

// min keeps the unsigned subtraction from wrapping when the text is wider than the column; such
// text is written whole, without padding.
void PadRight(std::string& out, std::string_view text, std::size_t width) {
    out += text;
    out.append(width - std::min(width, Width(text)), ' ');
}

void PadLeft(std::string& out, std::string_view text, std::size_t width) {
    out.append(width - std::min(width, Width(text)), ' ');
    out += text;
}

// "A[i]" or "A(i)", as the task's language writes an element.
std::string Element(const Explanation& e, char array, std::string_view index) {
    // The index is text, so the same function writes both the heading "A[i]" and a numbered
    // element.
    std::string text(1, array);
    text += e.open;
    text += index;
    text += e.close;
    return text;
}

std::string WithoutLeadingSpace(const std::string& answer) {
    return answer.starts_with(' ') ? answer.substr(1) : answer;
}

// Cells of A: each value right-aligned to the widest index or value, then a
// mark column that holds '*' for an exchanged element.
class ArrayColumns {
public:
    // Measuring startA is enough while passes merely exchange elements, because no new value can
    // appear later. The indices count too, as they head the same columns.
    explicit ArrayColumns(const Explanation& e) : e_(e) {
        for (int index = e.lowBound; index <= e.highBound; ++index)
            width_ = std::max(width_, std::string_view(Digits(index)).size());
        for (int value : e.startA)
            width_ = std::max(width_, std::string_view(Digits(value)).size());
    }

    void Indices(std::string& out) const {
        for (int index = e_.lowBound; index <= e_.highBound; ++index)
            Cell(out, index, false);
    }

    // pass is null for the start values, which get no marks. When the condition failed,
    // ExchangeChangesNothing returns false before it indexes with -1, and Exchanged then compares
    // against -1, which matches no index while lowBound is 0 or more.
    void Values(std::string& out, const std::vector<int>& a, const ExplainedPass* pass) const {
        for (std::size_t n = 0; n < a.size(); ++n)
            Cell(out, a[n],
                 pass && !pass->ExchangeChangesNothing(e_.lowBound) &&
                     pass->Exchanged(e_.lowBound + static_cast<int>(n)));
    }

private:
    // A cell takes width_ + 2 characters whether marked or not, so a '*' does not shift the cells
    // after it.
    void Cell(std::string& out, int value, bool marked) const {
        out += ' ';
        PadLeft(out, Digits(value), width_);
        out += marked ? '*' : ' ';
    }

    // Held by reference: the explanation has to outlive the columns.
    const Explanation& e_;
    std::size_t width_ = 1;
};

void Listing(std::string& out, const Explanation& e) {
    out += "Программа " + LanguagePhrase(e) + ":\n";
    for (const std::string& row : e.listing)
        out += row + '\n';
    out += '\n';
}

// Both labels are padded to 5 characters, the length of "A[i]:", so the indices stand right above
// their values.
void StartValues(std::string& out, const Explanation& e, const ArrayColumns& columns) {
    out += "Начальные значения: c = " + Num(e.startC);
    if (e.m)
        out += ", m = " + Num(*e.m);
    out += '\n';
    PadLeft(out, "i:", 5);
    columns.Indices(out);
    EndLine(out);
    PadLeft(out, Element(e, 'A', "i") + ':', 5);
    columns.Values(out, e.startA, nullptr);
    EndLine(out);
    out += '\n';
}

std::string ConditionCell(const ExplainedPass& pass) {
    return pass.values + (pass.held ? "? да" : "? нет");
}

// First pass over e.passes builds the cells and finds the widths, second one prints. The exchange
// cell is built in both forms but printed in the full one alone.
void Passes(std::string& out, const Explanation& e, const ArrayColumns& columns,
            ExplanationForm form) {
    const bool withExchange = form == ExplanationForm::Full;
    // The compact form is printed in a narrow column: the change of c without
    // the elements it came from, which its own row shows.
    struct Row {
        std::string condition;
        std::string c;
        std::string exchange;
    };
    std::vector<Row> rows;
    rows.reserve(e.passes.size());
    std::size_t iWidth = 1;
    // Starts from the heading's width, as the condition itself heads this column and may be wider
    // than every cell below it.
    std::size_t conditionWidth = Width(e.condition);
    std::size_t cWidth = 1;
    std::size_t exchangeWidth = Width("обмен");
    for (const ExplainedPass& pass : e.passes) {
        Row& row = rows.emplace_back(
            Row{ConditionCell(pass),
                "c = " + ChangeOfC(pass, withExchange ? Source::Shown : Source::Left),
                ExchangeOf(e, pass)});
        iWidth = std::max(iWidth, std::string_view(Digits(pass.i)).size());
        conditionWidth = std::max(conditionWidth, Width(row.condition));
        cWidth = std::max(cWidth, Width(row.c));
        exchangeWidth = std::max(exchangeWidth, Width(row.exchange));
    }
    out += "Проходы цикла (звёздочкой отмечены элементы, которые поменялись местами):\n";
    // Writes the part of a line to the left of A's cells, headings and passes alike, so a change
    // of spacing here moves them together.
    const auto head = [&](std::string_view i, std::string_view condition, std::string_view c,
                          std::string_view exchange) {
        PadLeft(out, i, iWidth);
        out += "  ";
        PadRight(out, condition, conditionWidth);
        out += "  ";
        PadRight(out, c, cWidth);
        out += ' ';
        if (withExchange) {
            out += ' ';
            PadRight(out, exchange, exchangeWidth);
            out += ' ';
        }
    };
    // Empty texts still get their padding, which puts the title where A's cells begin.
    head("", "", "", "");
    out += "A после прохода";
    EndLine(out);
    head("i", e.condition, "", withExchange ? "обмен" : "");
    columns.Indices(out);
    EndLine(out);
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const ExplainedPass& pass = e.passes[n];
        head(Digits(pass.i), rows[n].condition, rows[n].c, rows[n].exchange);
        columns.Values(out, pass.a, &pass);
        EndLine(out);
    }
    out += '\n';
}

// The loops are given by their first and last elements and the points where the sign test changes,
// not pass by pass.
void TwoArray(std::string& out, const Explanation& e, const ExplainedTwoArray& two) {
    const std::string last = Num(two.count);
    out += "Начальное значение: c = " + Num(e.startC) + "\n\n";
    out += "Первый цикл, i от 1 до " + last + ": " + two.fill + '\n';
    out += "  " + Element(e, 'A', "1") + " = " + Num(two.firstA) + ", ..., " +
           Element(e, 'A', last) + " = " + Num(two.lastA) + '\n';
    out += "Второй цикл, i от 1 до " + last + ": " + two.difference + ", условие " + e.condition +
           '\n';
    out += "  " + Element(e, 'B', "1") + " = " + Num(two.firstB) + ", ..., " +
           Element(e, 'B', last) + " = " + Num(two.lastB) + '\n';
    // HeldRangesOf leaves out the full stop because the step view continues the sentence; here it
    // ends the line.
    out += HeldRangesOf(e, two) + ".\n";
    for (const SignChange& change : two.changes)
        out += "  " + SignChangeOf(e, change) + '\n';
    out += "c = " + Num(e.startC) + " + " + Num(two.heldCount) + " = " + Num(e.finalC) + "\n\n";
}

// Without an answer the text ends at the correct one.
void Result(std::string& out, const Explanation& e, const CheckedAnswer* answer) {
    // The answers without the answer format's leading space, which would stand
    // as a second space after the colon.
    out += "Итог: c = " + Num(e.finalC) +
           ", правильный ответ: " + WithoutLeadingSpace(e.expectedAnswer) + '\n';
    if (answer)
        out += "Ваш ответ: " + WithoutLeadingSpace(answer->userAnswer) +
               (answer->right ? ", ответ правильный\n" : ", ответ неправильный\n");
}

} // namespace

std::string LanguagePhrase(const Explanation& e) {
    return std::string(kLanguages.at(e.lang).phrase);
}

std::string ElementOf(const Explanation& e, char array, int index) {
    return Element(e, array, Num(index));
}

// The source form needs addedTerm; when it is empty, as for an action that adds 1, the plain
// number is written even with Source::Shown.
std::string ChangeOfC(const ExplainedPass& pass, Source source) {
    std::string text;
    AppendNum(text, pass.cBefore);
    if (!pass.held)
        return text;
    // Derived from c before and after, so the sum agrees with both. From 7 to 3 it is -4, and the
    // brackets below give "7 + (-4) = 3".
    const int added = pass.cAfter - pass.cBefore;
    text += " + ";
    // addedValues is written as it stands, so any brackets around a negative value must already be
    // in it.
    if (source == Source::Shown && !pass.addedTerm.empty()) {
        text += pass.addedTerm;
        text += " = ";
        AppendNum(text, pass.cBefore);
        text += " + ";
        text += pass.addedValues;
    } else if (added < 0) {
        text += '(';
        AppendNum(text, added);
        text += ')';
    } else {
        AppendNum(text, added);
    }
    text += " = ";
    AppendNum(text, pass.cAfter);
    return text;
}

// The check on held comes first because the exchange indices are -1 when the condition failed.
std::string ExchangeOf(const Explanation& e, const ExplainedPass& pass) {
    if (!pass.held)
        return "";
    std::string pair = ElementOf(e, 'A', pass.exchangedFirst);
    pair += " и ";
    pair += ElementOf(e, 'A', pass.exchangedSecond);
    if (pass.ExchangeChangesNothing(e.lowBound))
        pair += " равны: A не меняется";
    return pair;
}

// Both ends of a range belong to it. Ranges 1 to 4 and 9 to 9 with heldCount 5 end as "при i от 1
// до 4, при i = 9, таких i: 5".
std::string HeldRangesOf(const Explanation& e, const ExplainedTwoArray& two) {
    if (two.heldCount == 0)
        return "Условие " + e.condition + " не выполнено ни при одном i";
    std::string text = "Условие " + e.condition + " выполнено";
    for (std::size_t n = 0; n < two.heldRanges.size(); ++n) {
        const auto& [from, to] = two.heldRanges[n];
        text += n == 0 ? " при i " : ", при i ";
        text += from == to ? "= " + Num(from) : "от " + Num(from) + " до " + Num(to);
    }
    return text + ", таких i: " + Num(two.heldCount);
}

// relation is what follows the first closing bracket of the condition: "B[i] < 0" leaves " < 0",
// its leading space included, which then goes right after the value of B.
std::string SignChangeOf(const Explanation& e, const SignChange& change) {
    // The sign test compares B[i] with 0: "B[i] < 0" or "B[i] > 0".
    const std::string relation = e.condition.substr(e.condition.find(e.close) + 1);
    const auto one = [&](int i, int b, bool held) {
        return "при i = " + Num(i) + ": " + ElementOf(e, 'B', i) + " = " + Num(b) + relation +
               (held ? "? да" : "? нет");
    };
    // A change means the result flips between i and i + 1, so the second half takes the opposite
    // of held.
    return one(change.i, change.b, change.held) + "; " +
           one(change.i + 1, change.nextB, !change.held);
}

std::string ExplanationText(const Explanation& e, ExplanationForm form,
                            const CheckedAnswer* answer) {
    std::string out;
    AppendExplanationText(out, e, form, answer);
    return out;
}

// Appends without clearing out, so a caller can gather several texts in one string.
void AppendExplanationText(std::string& out, const Explanation& e, ExplanationForm form,
                           const CheckedAnswer* answer) {
    if (form == ExplanationForm::Full)
        Listing(out, e);
    if (e.twoArray) {
        TwoArray(out, e, *e.twoArray);
    } else {
        // One ArrayColumns serves both the start values and the passes, which gives A the same
        // cell width in both tables.
        const ArrayColumns columns(e);
        StartValues(out, e, columns);
        Passes(out, e, columns, form);
    }
    Result(out, e, answer);
}

} // namespace tiklar
