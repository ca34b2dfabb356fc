/*
 * Writes the rows of a task's fragment in the notation of one language. The fragment and the
 * numbers come from TaskState, while Notation gives the brackets, the assignment sign, the wording
 * around a condition and the row's ending. Row functions append to the caller's string and never
 * clear it, so an indent put there first is kept.
 */
#include "FragmentText.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cstdlib>

namespace tiklar {

namespace {

void AppendCell(std::string& row, const Notation& n, char array, std::string_view index) {
    row += array;
    row += n.open;
    row += index;
    row += n.close;
}

// The index is written as a number, not as an expression in i.
void AppendEndElement(std::string& row, const TaskState& s, const Notation& n) {
    row += 'A';
    row += n.open;
    AppendNum(row, EndIndex(s));
    row += n.close;
}

// A[i + offset], the offset written as a term of its own: "A[i - 1]", "A[i]".
void AppendElement(std::string& row, const Notation& n, int offset) {
    row += 'A';
    row += n.open;
    row += 'i';
    if (offset != 0) {
        // The sign becomes the operator and the number follows without it, so -1 does not come out
        // as "i + -1".
        row += offset < 0 ? " - " : " + ";
        AppendNum(row, std::abs(offset));
    }
    row += n.close;
}

void AppendOperand(std::string& row, const TaskState& s, const Notation& n, const Operand& o) {
    switch (o.term) {
    case Term::Element:
        AppendElement(row, n, o.first);
        return;
    case Term::Difference:
        // The brackets keep the difference together as one operand of the comparison.
        row += '(';
        AppendElement(row, n, o.first);
        row += " - ";
        AppendElement(row, n, o.second);
        row += ')';
        return;
    case Term::EndElement:
        AppendEndElement(row, s, n);
        return;
    case Term::M:
        row += 'm';
        return;
    case Term::LoopVar:
        row += 'i';
        return;
    case Term::Zero:
        row += '0';
        return;
    }
    assert(false && "every term is printed");
}

std::string_view RelationText(const Notation& n, Relation r) {
    switch (r) {
    case Relation::Less:
        return "<";
    case Relation::Greater:
        return ">";
    case Relation::Equal:
        return n.equal;
    }
    assert(false && "every relation is printed");
    return {};
}

void AppendAssign(std::string& row, const Notation& n, std::string_view target) {
    row += target;
    row += n.assign;
}

// The pair of neighbours is given by the earlier offset alone, the later being one more. With -1
// the difference reads "c + A[i] - A[i - 1]", with 0 it reads "c + A[i + 1] - A[i]". The form also
// sets the gap after the minus: Forward takes it from the notation, the others use one space.
void AppendActionValue(std::string& row, const TaskState& s, const Notation& n) {
    const Form form = FragmentOf(s).form;
    const int earlier = EarlierOffset(form);
    const int later = earlier + 1;
    row += "c + ";
    switch (ActionOf(s)) {
    case Action::Element:
        AppendElement(row, n, SideOf(s) == Side::Earlier ? earlier : later);
        return;
    case Action::Difference:
        AppendElement(row, n, later);
        row += " -";
        row += form == Form::Forward ? n.forwardActionGap : " ";
        AppendElement(row, n, earlier);
        return;
    case Action::LoopVariable:
        row += 'i';
        return;
    case Action::Count:
        row += '1';
        return;
    }
}

} // namespace

// to_chars writes no terminating zero, so the end it returns sets how much is appended.
void AppendNum(std::string& row, int value) {
    std::array<char, 12> digits;
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    row.append(digits.data(), result.ptr);
}

// Two-array fragments are ruled out first: their fill row writes the value of m as a number, so
// the listing needs no row to set it.
bool HasMRow(const TaskState& s) {
    const Fragment& f = FragmentOf(s);
    return f.form != Form::TwoArray && (f.left.term == Term::M || f.right.term == Term::M);
}

void StartRow(std::string& row, const TaskState& s, const Notation& n) {
    AppendAssign(row, n, "c");
    AppendNum(row, s.c);
    row += n.end;
}

void MRow(std::string& row, const TaskState& s, const Notation& n) {
    AppendAssign(row, n, "m");
    AppendNum(row, s.m);
    row += n.end;
}

void ConditionRow(std::string& row, const TaskState& s, const Notation& n) {
    const Fragment& f = FragmentOf(s);
    row += n.ifOpen;
    AppendOperand(row, s, n, f.left);
    row += ' ';
    row += RelationText(n, f.relation);
    row += ' ';
    AppendOperand(row, s, n, f.right);
    row += n.ifClose;
}

void ActionRow(std::string& row, const TaskState& s, const Notation& n) {
    AppendAssign(row, n, "c");
    AppendActionValue(row, s, n);
    row += n.end;
}

// The first of three rows that exchange A[i] with its partner, and their order matters: t has to
// hold A[i] before the next row overwrites it. From A[i] = 7 and a partner of 3, t gets 7, A[i]
// gets 3 and the partner gets 7.
void SaveRow(std::string& row, const Notation& n) {
    AppendAssign(row, n, "t");
    AppendElement(row, n, 0);
    row += n.end;
}

void FirstExchangeRow(std::string& row, const TaskState& s, const Notation& n) {
    AppendElement(row, n, 0);
    row += n.assign;
    AppendOperand(row, s, n, FragmentOf(s).partner);
    row += n.end;
}

// The partner is the target here, so its term has to be an element that can be assigned to.
void SecondExchangeRow(std::string& row, const TaskState& s, const Notation& n) {
    AppendOperand(row, s, n, FragmentOf(s).partner);
    row += n.assign;
    row += 't';
    row += n.end;
}

void FillRow(std::string& row, const TaskState& s, const Notation& n) {
    AppendElement(row, n, 0);
    row += n.assign;
    if (FragmentOf(s).fill == Fill::Square) {
        row += "i * i";
    } else {
        AppendNum(row, s.m);
        row += " * i";
    }
    row += n.end;
}

// k goes in as a number: with k = 15 an A[i] of 9 gives B[i] = -6.
void DifferenceRow(std::string& row, const TaskState& s, const Notation& n) {
    AppendCell(row, n, 'B', "i");
    row += n.assign;
    AppendElement(row, n, 0);
    row += " - ";
    AppendNum(row, s.k);
    row += n.end;
}

// Both tests are strict, so a B[i] of 0 is counted under neither sign.
void SignConditionRow(std::string& row, const TaskState& s, const Notation& n) {
    row += n.ifOpen;
    AppendCell(row, n, 'B', "i");
    row += CountedSignOf(s) == CountedSign::Negative ? " < 0" : " > 0";
    row += n.ifClose;
}

void IncrementRow(std::string& row, const Notation& n) {
    AppendAssign(row, n, "c");
    row += "c + 1";
    row += n.end;
}

} // namespace tiklar
