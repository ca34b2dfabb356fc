#pragma once

#include "TaskState.h"

namespace tiklar {

// Told the state the fragment starts from, and then about every pass of its
// counting loop, after the pass: the loop variable, whether the condition (the
// sign test of a two-array fragment) held, and the state with c, A and B as the
// pass left them. Used to explain a task, never by the trainer's own check.
class FragmentTrace {
public:
    virtual ~FragmentTrace() = default;
    virtual void Start(const TaskState& /*s*/) {}
    virtual void Step(const TaskState& s, int i, bool held) = 0;
};

// Executes the drawn fragment on A (and B) and leaves the final value in c.
// Reads the drawn parameters; changes a, b, c and swapTemp.
void RunFragment(TaskState& s, FragmentTrace* trace = nullptr);

} // namespace tiklar
