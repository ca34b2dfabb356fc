/*
 * Writes a task's fragment as Pascal rows through two row writers, single-array and two-array,
 * that RenderPascal passes to WriteColumn. A begin and end pair is written where a loop or a
 * condition governs several statements; a single statement follows do or then directly.
 */
#include "ColumnWriter.h"
#include "FragmentText.h"
#include "Languages.h"

namespace tiklar {

constexpr Notation kPascalNotation{
    .open = '[',
    .close = ']',
    .assign = ":= ",
    .end = ";",
    .equal = "=",
    .ifOpen = "if ",
    .ifClose = " then",
    // Deliberate: the forward action-2 row keeps two spaces after its minus sign.
    .forwardActionGap = "  ",
};

namespace {

void LoopHeader(std::string& row, int first, int last) {
    row += "for i:= ";
    AppendNum(row, first);
    row += " to ";
    AppendNum(row, last);
    row += " do";
}

void WriteSingleArray(const TaskState& s, ColumnWriter& out) {
    const Notation& n = kPascalNotation;
    const LoopBounds bounds = PairLoopBounds(s);
    StartRow(out.Row(10), s, n);
    if (HasMRow(s))
        MRow(out.Row(10), s, n);
    LoopHeader(out.Row(10), bounds.first, bounds.last);
    ConditionRow(out.Row(14), s, n);
    // Without this block the condition would govern the action row alone, and the exchange would
    // run on every pass.
    out.Row(18, "begin");
    ActionRow(out.Row(22), s, n);
    SaveRow(out.Row(22), n);
    FirstExchangeRow(out.Row(22), s, n);
    SecondExchangeRow(out.Row(22), s, n);
    out.Row(18, "end;");
}

void WriteTwoArray(const TaskState& s, ColumnWriter& out) {
    const Notation& n = kPascalNotation;
    StartRow(out.Row(10), s, n);
    LoopHeader(out.Row(10), 1, s.count);
    FillRow(out.Row(14), s, n);
    // The fill loop above has one statement, so it needs no block and ends with that row.
    LoopHeader(out.Row(10), 1, s.count);
    // Deliberate: this block stands at 14, not at the 18 of the single-array block.
    out.Row(14, "begin");
    DifferenceRow(out.Row(18), s, n);
    SignConditionRow(out.Row(18), s, n);
    IncrementRow(out.Row(22), n);
    out.Row(14, "end;");
}

} // namespace

void RenderPascal(TaskState& s) {
    WriteColumn(s, IndexOf(Language::Pascal), WriteSingleArray, WriteTwoArray);
}

} // namespace tiklar
