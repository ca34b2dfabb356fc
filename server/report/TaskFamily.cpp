/*
 * Turns a fragment into a family number, and that number into a full name or into a group and a
 * part within it. The numbers run in blocks of kActionCount, one block per condition, with the
 * two-array family last.
 */
#include "TaskFamily.h"

#include "FragmentCatalogue.h"
#include "TaskFamilies.h"

namespace tiklar {

namespace {

// The families are the trainer's own; the server names those of tasks it
// stored before it kept their fragment.
constexpr int kTwoArrays = kTaskFamilyCount;
constexpr const char* kOldTask = "задание прежней версии сервера";

} // namespace

int FamilyOf(const FragmentKind& fragment) {
    return TaskFamilyOf(fragment.kind, fragment.variant, fragment.action);
}

std::string FamilyName(int family) {
    const std::string name = TaskFamilyName(family);
    return name.empty() ? kOldTask : name;
}

int FamilyGroupOf(int family) {
    if (family == kTwoArrays)
        return kKindCount + 1;
    if (family < 1 || family > kTwoArrays)
        return 0;
    // With four actions, say, families 1 to 4 fall in group 1 and family 5 opens group 2.
    return (family - 1) / kActionCount + 1;
}

std::string FamilyGroupName(int group) {
    if (group == kKindCount + 1)
        return "два массива";
    if (group < 1 || group > kKindCount)
        return "задания прежней версии сервера";
    return TaskFamilyCondition(group);
}

std::string FamilyPartName(int family) {
    if (family == kTwoArrays)
        return "знак B[i]";
    if (family < 1 || family > kTwoArrays)
        return FamilyName(family);
    // The remainder is the action counted from 0, while families and groups count from 1.
    return TaskFamilyAction((family - 1) % kActionCount);
}

} // namespace tiklar
