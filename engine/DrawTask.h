#pragma once

#include "RandomSource.h"
#include "TaskState.h"

namespace tiklar {

// The first step of every new task: reseeds the source, draws the parameters in
// their fixed order, fills A (single-array tasks only) and writes introText.
void DrawTask(TaskState& s, RandomSource& random);

} // namespace tiklar
