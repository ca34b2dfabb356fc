#pragma once

#include "TaskState.h"

namespace tiklar {

// Executes the drawn fragment on A (and B) and leaves the final value in c.
// Reads the drawn parameters; changes a, b, c, swapTemp and loopIndex.
void RunFragment(TaskState& s);

} // namespace tiklar
