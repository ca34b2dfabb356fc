/*
 * Gives each combination of kind, variant and action a family number, and turns kinds, actions and
 * family numbers into Russian wording. Numbers run kind by kind with the actions inside each kind,
 * so the order of the two tables is part of the numbering. Arguments outside the catalogue give 0
 * or an empty string, never an out-of-range table read.
 */
#include "TaskFamilies.h"

#include <array>

#include "FragmentCatalogue.h"

namespace tiklar {

namespace {

// By kind; kind 6 exchanges with the end element, except in its two-array variants.
constexpr std::array<const char*, kKindCount> kConditions = {
    "обмен соседних, если левый меньше", "обмен соседних при сравнении разности с m",
    "обмен соседних, если левый больше", "обмен соседних при сравнении разности с номером i",
    "обмен соседних при сравнении с m",  "обмен с крайним элементом",
};

// By action.
constexpr std::array<const char*, kActionCount> kActions = {
    "счёт обменов",
    "сумма элементов",
    "сумма разностей",
    "сумма номеров i",
};

// The two-array family takes the number after the last single-array one, 6 * 4 + 1 = 25; the
// assertion stops the build if the catalogue's counts and the header's constant part ways.
constexpr int kTwoArrayFamily = kKindCount * kActionCount + 1;
static_assert(kTwoArrayFamily == kTaskFamilyCount);

} // namespace

int TaskFamilyOf(int kind, int variant, int action) {
    if (kind < 1 || kind > kKindCount || variant < 0 || variant >= kVariantCount || action < 0 ||
        action >= kActionCount)
        return 0;
    // A two-array fragment counts signs whatever its action.
    if (IsTwoArray(kind, variant))
        return kTwoArrayFamily;
    // Kind 3 with action 2 gives (3 - 1) * 4 + 2 + 1 = 11.
    return (kind - 1) * kActionCount + action + 1;
}

std::string TaskFamilyCondition(int kind) {
    if (kind < 1 || kind > kKindCount)
        return {};
    return kConditions[static_cast<std::size_t>(kind - 1)];
}

std::string TaskFamilyAction(int action) {
    if (action < 0 || action >= kActionCount)
        return {};
    return kActions[static_cast<std::size_t>(action)];
}

std::string TaskFamilyName(int family) {
    if (family == kTwoArrayFamily)
        return "два массива: знак B[i]";
    if (family < 1 || family > kTwoArrayFamily)
        return {};
    // Undoes the numbering of TaskFamilyOf: family 11 gives at = 10, so condition 10 / 4 = 2 and
    // action 10 % 4 = 2, both counted from zero.
    const auto at = static_cast<std::size_t>(family - 1);
    return std::string(kConditions[at / kActions.size()]) + ", " + kActions[at % kActions.size()];
}

} // namespace tiklar
