#include "TaskFamily.h"

#include <array>

#include "FragmentCatalogue.h"

namespace tiklar {

namespace {

// By kind; kind 6 variants 0 to 5 exchange with the end element.
constexpr std::array<const char*, kKindCount> kConditions = {
    "обмен соседних, если левый меньше",
    "обмен соседних при сравнении разности с m",
    "обмен соседних, если левый больше",
    "обмен соседних при сравнении разности с номером i",
    "обмен соседних при сравнении с m",
    "обмен с крайним элементом",
};

// By action.
constexpr std::array<const char*, kActionCount> kActions = {
    "счёт обменов",
    "сумма элементов",
    "сумма разностей",
    "сумма номеров i",
};

constexpr int kTwoArrays = static_cast<int>(kConditions.size() * kActions.size()) + 1;

} // namespace

int FamilyOf(const FragmentKind& fragment) {
    if (fragment.kind < 1 || fragment.kind > static_cast<int>(kConditions.size()) ||
        fragment.variant < 0 || fragment.variant >= kVariantCount || fragment.action < 0 ||
        fragment.action >= static_cast<int>(kActions.size()))
        return 0;
    if (IsTwoArray(fragment.kind, fragment.variant))
        return kTwoArrays;
    return (fragment.kind - 1) * static_cast<int>(kActions.size()) + fragment.action + 1;
}

std::string FamilyName(int family) {
    if (family == kTwoArrays)
        return "два массива: знак B[i]";
    if (family < 1 || family > kTwoArrays)
        return "задание прежней версии сервера";
    const auto at = static_cast<std::size_t>(family - 1);
    return std::string(kConditions[at / kActions.size()]) + ", " + kActions[at % kActions.size()];
}

int FamilyGroupOf(int family) {
    if (family == kTwoArrays)
        return static_cast<int>(kConditions.size()) + 1;
    if (family < 1 || family > kTwoArrays)
        return 0;
    return (family - 1) / static_cast<int>(kActions.size()) + 1;
}

std::string FamilyGroupName(int group) {
    if (group == static_cast<int>(kConditions.size()) + 1)
        return "два массива";
    if (group < 1 || group > static_cast<int>(kConditions.size()))
        return "задания прежней версии сервера";
    return kConditions[static_cast<std::size_t>(group - 1)];
}

std::string FamilyPartName(int family) {
    if (family == kTwoArrays)
        return "знак B[i]";
    if (family < 1 || family > kTwoArrays)
        return FamilyName(family);
    return kActions[static_cast<std::size_t>(family - 1) % kActions.size()];
}

} // namespace tiklar
