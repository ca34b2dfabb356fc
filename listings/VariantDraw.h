#pragma once

#include <bitset>
#include <cstdint>
#include <functional>

#include "FragmentCatalogue.h"
#include "RunFragment.h"
#include "SheetRandom.h"
#include "TaskState.h"

namespace tiklar {

// The tasks of a PDF sheet, variant after variant, from one sequence started
// with the seed, so that drawing again with the same seed gives the same
// sheet. Within a variant no fragment of the catalogue comes twice: a draw
// whose fragment the variant already has is thrown away and the next one taken,
// until every fragment has had its turn and the round starts over.
class VariantDraw {
public:
    // How one task is drawn and run: NewTask, or a draw that weighs the
    // tasks (an aimed draw) over the same random source.
    using TaskDraw = std::function<void(TaskState&, RandomSource&, FragmentTrace*)>;

    // A draw that gives only some fragments names them in `possible`, so that
    // a round ends once each of those has had its turn.
    VariantDraw(uint64_t seed, uint8_t langIndex, TaskDraw draw = {},
                std::bitset<kFragmentCount> possible = std::bitset<kFragmentCount>().set());

    // The next variant's tasks may again use every fragment.
    void StartVariant();
    // Draws the next task of the current variant; a trace, when given, is told
    // the steps of that task's run.
    const TaskState& NextTask(FragmentTrace* trace = nullptr);

private:
    SheetRandom random_;
    TaskDraw draw_;
    TaskState s_;
    std::bitset<kFragmentCount> possible_;
    std::bitset<kFragmentCount> used_;
};

} // namespace tiklar
