#pragma once

#include "RandomSource.h"
#include "TaskState.h"

namespace tiklar {

// The whole new-task sequence: DrawTask, FillListing, BuildTaskText,
// RunFragment, then expectedAnswer = FormatAnswer(c).
void NewTask(TaskState& s, RandomSource& random);

} // namespace tiklar
