#pragma once

#include "RandomSource.h"
#include "RunFragment.h"
#include "TaskState.h"

namespace tiklar {

// The whole new-task sequence: DrawTask, FillListing, BuildTaskText,
// RunFragment, then expectedAnswer = FormatAnswer(c). A trace, when given, is
// told every step of the fragment's run.
void NewTask(TaskState& s, RandomSource& random, FragmentTrace* trace = nullptr);

// The sequence after DrawTask, for a draw that chooses among drawn tasks.
void CompleteTask(TaskState& s, FragmentTrace* trace = nullptr);

} // namespace tiklar
