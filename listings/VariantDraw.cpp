#include "VariantDraw.h"

#include "DrawTask.h"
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
        // Only the task kept is rendered and run; a thrown-away draw takes
        // nothing from the sequence but its draw.
        if (draw_)
            draw_(s_, random_);
        else
            DrawTask(s_, random_);
        const std::size_t fragment = FragmentIndex(s_.kind, s_.variant);
        if (!used_.test(fragment)) {
            used_.set(fragment);
            CompleteTask(s_, trace);
            return s_;
        }
    }
}

} // namespace tiklar
