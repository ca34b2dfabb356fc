/*
 * Writes a task's fragment as Python rows through two row writers handed to WriteColumn. Python
 * has no closing rows, so the numbers given to out.Row carry the block structure: rows at 14
 * belong to the loop at 10, rows at 18 to the condition at 14.
 */
#include "ColumnWriter.h"
#include "FragmentText.h"
#include "Languages.h"

namespace tiklar {

constexpr Notation kPythonNotation{
    .open = '[',
    .close = ']',
    .assign = " = ",
    .end = "",
    .equal = "==",
    .ifOpen = "if ",
    .ifClose = ":",
    .forwardActionGap = " ",
};

namespace {

// range stops one past the last index the loop visits.
void LoopHeader(std::string& row, int first, int last) {
    row += "for i in range(";
    AppendNum(row, first);
    row += ", ";
    // With bounds 2 and 9 the row reads range(2, 10), so i takes 2 to 9.
    AppendNum(row, last + 1);
    row += "):";
}

void WriteSingleArray(const TaskState& s, ColumnWriter& out) {
    const Notation& n = kPythonNotation;
    const LoopBounds bounds = PairLoopBounds(s);
    StartRow(out.Row(10), s, n);
    if (HasMRow(s))
        MRow(out.Row(10), s, n);
    LoopHeader(out.Row(10), bounds.first, bounds.last);
    ConditionRow(out.Row(14), s, n);
    ActionRow(out.Row(18), s, n);
    SaveRow(out.Row(18), n);
    FirstExchangeRow(out.Row(18), s, n);
    SecondExchangeRow(out.Row(18), s, n);
}

void WriteTwoArray(const TaskState& s, ColumnWriter& out) {
    const Notation& n = kPythonNotation;
    StartRow(out.Row(10), s, n);
    LoopHeader(out.Row(10), 1, s.count);
    FillRow(out.Row(14), s, n);
    // Going back to 10 is what ends the fill loop.
    LoopHeader(out.Row(10), 1, s.count);
    DifferenceRow(out.Row(14), s, n);
    SignConditionRow(out.Row(14), s, n);
    IncrementRow(out.Row(18), n);
}

} // namespace

void RenderPython(TaskState& s) {
    WriteColumn(s, IndexOf(Language::Python), WriteSingleArray, WriteTwoArray);
}

} // namespace tiklar
