/*
 * Writes a task's fragment as C++ rows, with one row writer for single-array fragments and one for
 * two-array ones, both passed to WriteColumn. Braces are split between places: the notation's
 * ifClose opens the block of a condition, while the writers here add the rows that close it.
 */
#include "ColumnWriter.h"
#include "FragmentText.h"
#include "Languages.h"

namespace tiklar {

constexpr Notation kCppNotation{
    .open = '[',
    .close = ']',
    .assign = " = ",
    .end = ";",
    .equal = "==",
    .ifOpen = "if (",
    .ifClose = ") {",
    .forwardActionGap = " ",
};

namespace {

constexpr std::string_view kIncrement = "c++;";

void LoopHeader(std::string& row, int first, int last) {
    row += "for (int i = ";
    AppendNum(row, first);
    // The comparison is <= because last is itself visited: bounds 2 and 9 make eight passes.
    row += "; i <= ";
    AppendNum(row, last);
    row += "; i++)";
}

void WriteSingleArray(const TaskState& s, ColumnWriter& out) {
    const Notation& n = kCppNotation;
    const LoopBounds bounds = PairLoopBounds(s);
    StartRow(out.Row(10), s, n);
    if (HasMRow(s))
        MRow(out.Row(10), s, n);
    // The header opens no brace: the if below is the loop's whole body.
    LoopHeader(out.Row(10), bounds.first, bounds.last);
    ConditionRow(out.Row(14), s, n);
    if (ActionOf(s) == Action::Count)
        out.Row(18, kIncrement);
    else
        ActionRow(out.Row(18), s, n);
    SaveRow(out.Row(18), n);
    FirstExchangeRow(out.Row(18), s, n);
    SecondExchangeRow(out.Row(18), s, n);
    out.Row(14, "}");
}

void WriteTwoArray(const TaskState& s, ColumnWriter& out) {
    const Notation& n = kCppNotation;
    StartRow(out.Row(10), s, n);
    LoopHeader(out.Row(10), 1, s.count);
    FillRow(out.Row(14), s, n);
    LoopHeader(out.Row(10), 1, s.count);
    // Deliberate: this brace stands one space deeper than the one that closes it.
    out.Row(15, "{");
    DifferenceRow(out.Row(18), s, n);
    SignConditionRow(out.Row(18), s, n);
    out.Row(22, kIncrement);
    // Closes the if; the next row closes the loop, which needs braces because its body holds two
    // statements.
    out.Row(18, "}");
    out.Row(14, "}");
}

} // namespace

void RenderCpp(TaskState& s) {
    WriteColumn(s, IndexOf(Language::Cpp), WriteSingleArray, WriteTwoArray);
}

} // namespace tiklar
