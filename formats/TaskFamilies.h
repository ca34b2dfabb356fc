#pragma once

#include <string>

namespace tiklar {

// The families of fragments in a teacher's words: what the condition compares
// and what the action adds to c. A student's progress is told by family, since
// two variants of one family are read the same way. Families are numbered from
// 1: the five kinds of neighbour exchange and the exchange with the end
// element, each with its four actions, in the catalogue's order, then the
// two-array fragments as one family.
inline constexpr int kTaskFamilyCount = 25;

// The family of a kind (1 to 6), variant (0 to 7) and action (0 to 3); 0 for
// values outside the catalogue.
int TaskFamilyOf(int kind, int variant, int action);

// The family's name, UTF-8; empty for a number that is not a family.
std::string TaskFamilyName(int family);

// The parts of that name: what a kind's condition compares (kind 1 to 6) and
// what an action adds to c (action 0 to 3); empty outside the catalogue.
std::string TaskFamilyCondition(int kind);
std::string TaskFamilyAction(int action);

} // namespace tiklar
