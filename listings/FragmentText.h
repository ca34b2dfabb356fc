#pragma once

#include <string>
#include <string_view>

#include "FragmentCatalogue.h"
#include "Languages.h"
#include "TaskState.h"

namespace tiklar {

// How one language writes the pieces every fragment is made of. The renderers
// print the fragment catalogue through it, so all five show the same operands,
// relation and order.
struct Notation {
    char open;                         // opens an array index: '[' or '('
    char close;                        // closes it
    std::string_view assign;           // between target and value, spaces included
    std::string_view end;              // after every statement: ";" or nothing
    std::string_view equal;            // the equality relation: "=" or "=="
    std::string_view ifOpen;           // before a condition, keyword included
    std::string_view ifClose;          // after a condition
    std::string_view forwardActionGap; // after the minus sign of the forward action-2 row
};

// Each language's notation is defined beside its renderer and found through
// kLanguages (Languages.h).

// Each function appends its text to `row`, so that a row is built in its cell
// without temporaries.

// Plain decimal, hyphen-minus for negatives, no padding.
void AppendNum(std::string& row, int value);

// Single-array fragments compare with m only in kinds 2 and 5; they alone have
// a row that gives m its value.
bool HasMRow(const TaskState& s);

// c and m take their drawn values.
void StartRow(std::string& row, const TaskState& s, const Notation& n);
void MRow(std::string& row, const TaskState& s, const Notation& n);

// The condition of a single-array fragment, from the catalogue.
void ConditionRow(std::string& row, const TaskState& s, const Notation& n);

// What the action adds to c, read from the pair of the fragment's form.
void ActionRow(std::string& row, const TaskState& s, const Notation& n);

// t takes A[i]; then A[i] and its exchange partner from the catalogue swap.
void SaveRow(std::string& row, const Notation& n);
void FirstExchangeRow(std::string& row, const TaskState& s, const Notation& n);
void SecondExchangeRow(std::string& row, const TaskState& s, const Notation& n);

// The rows of the two-array fragment: A[i] filled by the catalogue's formula,
// B[i] = A[i] - k, the sign test chosen by side, and c counting up by one.
void FillRow(std::string& row, const TaskState& s, const Notation& n);
void DifferenceRow(std::string& row, const TaskState& s, const Notation& n);
void SignConditionRow(std::string& row, const TaskState& s, const Notation& n);
void IncrementRow(std::string& row, const Notation& n);

} // namespace tiklar
