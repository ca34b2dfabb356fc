/*
 * Writes a task's fragment as BASIC rows. RenderBasic passes two row writers to WriteColumn, one
 * for the single-array fragments and one for the two-array ones. Both hand kBasicNotation to the
 * shared row helpers, so what is spelled out here is the loop header, the closing rows and each
 * row's indent.
 */
#include "ColumnWriter.h"
#include "FragmentText.h"
#include "Languages.h"

namespace tiklar {

constexpr Notation kBasicNotation{
    .open = '(',
    .close = ')',
    .assign = " = ",
    .end = "",
    .equal = "=",
    .ifOpen = "IF ",
    .ifClose = " THEN",
    .forwardActionGap = " ",
};

namespace {

void LoopHeader(std::string& row, int first, int last) {
    row += "FOR i = ";
    AppendNum(row, first);
    row += " TO ";
    AppendNum(row, last);
}

void WriteSingleArray(const TaskState& s, ColumnWriter& out) {
    const Notation& n = kBasicNotation;
    const LoopBounds bounds = PairLoopBounds(s);
    StartRow(out.Row(10), s, n);
    if (HasMRow(s))
        MRow(out.Row(10), s, n);
    LoopHeader(out.Row(10), bounds.first, bounds.last);
    ConditionRow(out.Row(14), s, n);
    ActionRow(out.Row(18), s, n);
    // The exchange goes through a saved value, so these three rows keep this order.
    SaveRow(out.Row(18), n);
    FirstExchangeRow(out.Row(18), s, n);
    SecondExchangeRow(out.Row(18), s, n);
    out.Row(14, "END IF");
    out.Row(10, "NEXT i");
}

void WriteTwoArray(const TaskState& s, ColumnWriter& out) {
    const Notation& n = kBasicNotation;
    StartRow(out.Row(10), s, n);
    LoopHeader(out.Row(10), 1, s.count);
    FillRow(out.Row(14), s, n);
    // The first loop must be closed before the second opens, since both count with i.
    out.Row(10, "NEXT i");
    LoopHeader(out.Row(10), 1, s.count);
    DifferenceRow(out.Row(14), s, n);
    SignConditionRow(out.Row(14), s, n);
    IncrementRow(out.Row(18), n);
    out.Row(14, "END IF");
    out.Row(10, "NEXT i");
}

} // namespace

void RenderBasic(TaskState& s) {
    WriteColumn(s, IndexOf(Language::Basic), WriteSingleArray, WriteTwoArray);
}

} // namespace tiklar
