#include "VariantDraw.h"

#include "NewTask.h"

namespace tiklar {

VariantDraw::VariantDraw(uint64_t seed, uint8_t langIndex, TaskDraw draw,
                         std::bitset<kFragmentCount> possible)
    : random_(seed), draw_(std::move(draw)), possible_(possible) {
    s_.langIndex = langIndex;
}

void VariantDraw::StartVariant() {
    used_.reset();
}

const TaskState& VariantDraw::NextTask(FragmentTrace* trace) {
    if ((used_ & possible_) == possible_)
        used_.reset();
    for (;;) {
        // The trace starts afresh with every run, so a thrown-away draw leaves nothing in it.
        if (draw_)
            draw_(s_, random_, trace);
        else
            NewTask(s_, random_, trace);
        const std::size_t fragment = FragmentIndex(s_.kind, s_.variant);
        if (!used_.test(fragment)) {
            used_.set(fragment);
            return s_;
        }
    }
}

} // namespace tiklar
