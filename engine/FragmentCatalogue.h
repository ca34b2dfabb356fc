#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "TaskState.h"

namespace tiklar {

// The one meaning of every fragment, shared by the simulator and the five
// renderers: each prints the same operands, operator and order in its own notation.

enum class Form : uint8_t {
    Backward, // i from lowBound + 1 to highBound, pair A[i - 1], A[i]
    Forward,  // i from lowBound to highBound - 1, pair A[i], A[i + 1]
    TwoArray, // A[1..count] filled by a formula, then signs of B[i] = A[i] - k counted
};

enum class Term : uint8_t {
    Element,    // A[i + first]
    Difference, // (A[i + first] - A[i + second])
    EndElement, // A[end index]: A[lowBound] in the backward form, A[highBound] in the forward
    M,          // the fragment's variable m
    LoopVar,    // the loop variable i
    Zero,       // the number 0
};

struct Operand {
    Term term;
    int8_t first = 0;  // offset from i of the (first) element
    int8_t second = 0; // offset from i of the subtracted element of a difference
};

enum class Relation : uint8_t { Less, Greater, Equal };

// Whether left stands to right as the relation says.
constexpr bool Holds(int left, Relation relation, int right) {
    switch (relation) {
    case Relation::Less:
        return left < right;
    case Relation::Greater:
        return left > right;
    case Relation::Equal:
        return left == right;
    }
    return false;
}

// How a two-array fragment fills A[i].
enum class Fill : uint8_t {
    None,       // single-array fragment
    Square,     // A[i] := i * i
    MultipleOfM // A[i] := m * i
};

struct Fragment {
    Form form;
    Operand left;
    Relation relation;
    Operand right;
    Operand partner; // what A[i] is exchanged with; unused in two-array fragments
    Fill fill;
};

inline constexpr int kKindCount = 6;
inline constexpr int kVariantCount = 8;
inline constexpr int kFragmentCount = kKindCount * kVariantCount;

// The place in the catalogue, 0 to kFragmentCount - 1, of a kind's (1 to 6)
// variant (0 to 7).
constexpr std::size_t FragmentIndex(int kind, int variant) {
    return static_cast<std::size_t>((kind - 1) * kVariantCount + variant);
}

// The fragment of a kind (1 to 6) and variant (0 to 7).
const Fragment& FragmentOf(int kind, int variant);

inline const Fragment& FragmentOf(const TaskState& s) {
    return FragmentOf(s.kind, s.variant);
}

// Whether a kind's variant fills A by a formula and counts the signs of B.
inline bool IsTwoArray(int kind, int variant) {
    return FragmentOf(kind, variant).form == Form::TwoArray;
}

inline bool IsTwoArray(const TaskState& s) {
    return IsTwoArray(s.kind, s.variant);
}

// Loop bounds of a single-array fragment, as written in the listings.
struct LoopBounds {
    int first;
    int last;
};
LoopBounds PairLoopBounds(const TaskState& s);

// Index of the end element of kind 6 variants 0 to 5.
int EndIndex(const TaskState& s);

// Index of the element that A[i] is exchanged with when the condition holds.
int ExchangePartner(const TaskState& s, int i);

// Offset from i of the earlier element of the pair: -1 backward, 0 forward.
inline int EarlierOffset(Form form) {
    return form == Form::Backward ? -1 : 0;
}

} // namespace tiklar
