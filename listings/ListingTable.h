#pragma once

#include "Languages.h"
#include "TaskState.h"

namespace tiklar {

// Writes the language names into row 1 and runs the renderers of kLanguages,
// each of which writes its own column.
void FillListing(TaskState& s);

} // namespace tiklar
