#pragma once

#include <string>

#include "DrawnTask.h"

namespace tiklar {

// The families of fragments in a teacher's words: what the condition
// compares and what the action adds to c. Every student has a variant of
// their own, so the class is compared on families, not on task numbers.
// Families are numbered from 1 in the catalogue's order; 0 is a task whose
// fragment was not kept.
int FamilyOf(const FragmentKind& fragment);
std::string FamilyName(int family);

// Families grouped by what the condition compares (a kind of exchange, or
// the two arrays), numbered from 1; 0 for a family of no group. A teacher
// reads the few groups and opens one for its families.
int FamilyGroupOf(int family);
std::string FamilyGroupName(int group);
// What a family is within its group: its action («сумма разностей»).
std::string FamilyPartName(int family);

} // namespace tiklar
