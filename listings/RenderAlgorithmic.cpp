#include "ColumnWriter.h"
#include "FragmentText.h"
#include "Languages.h"

namespace tiklar {

constexpr Notation kAlgorithmicNotation{
    .open = '[',
    .close = ']',
    .assign = " := ",
    .end = "",
    .equal = "=",
    .ifOpen = "если ",
    .ifClose = " то",
    // Deliberate: the forward action-2 row keeps two spaces after its minus sign.
    .forwardActionGap = "  ",
};

namespace {

void LoopHeader(std::string& row, int first, int last) {
    row += "нц для i от ";
    AppendNum(row, first);
    row += " до ";
    AppendNum(row, last);
}

void WriteSingleArray(const TaskState& s, ColumnWriter& out) {
    const Notation& n = kAlgorithmicNotation;
    const LoopBounds bounds = PairLoopBounds(s);
    // Deliberate: the difference rows stand at 22, the other actions at 18.
    const int actionIndent = ActionOf(s) == Action::Difference ? 22 : 18;
    StartRow(out.Row(10), s, n);
    if (HasMRow(s))
        MRow(out.Row(10), s, n);
    LoopHeader(out.Row(10), bounds.first, bounds.last);
    ConditionRow(out.Row(14), s, n);
    ActionRow(out.Row(actionIndent), s, n);
    SaveRow(out.Row(18), n);
    FirstExchangeRow(out.Row(18), s, n);
    SecondExchangeRow(out.Row(18), s, n);
    out.Row(14, "все");
    out.Row(10, "кц");
}

void WriteTwoArray(const TaskState& s, ColumnWriter& out) {
    const Notation& n = kAlgorithmicNotation;
    // Deliberate: this start row has no space before its assignment sign.
    std::string& start = out.Row(10);
    start += "c:= ";
    AppendNum(start, s.c);
    LoopHeader(out.Row(10), 1, s.count);
    FillRow(out.Row(14), s, n);
    out.Row(10, "кц");
    LoopHeader(out.Row(10), 1, s.count);
    DifferenceRow(out.Row(14), s, n);
    SignConditionRow(out.Row(14), s, n);
    IncrementRow(out.Row(18), n);
    out.Row(14, "все");
    out.Row(10, "кц");
}

} // namespace

void RenderAlgorithmic(TaskState& s) {
    WriteColumn(s, IndexOf(Language::Algorithmic), WriteSingleArray, WriteTwoArray);
}

} // namespace tiklar
