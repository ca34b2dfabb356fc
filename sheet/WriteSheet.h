#pragma once

#include <QString>

#include <cstdint>

#include "SheetOptions.h"

namespace tiklar {

// Draws options.taskCount tasks from one sequence started with seed and appends
// them to the sheet file in the entry format of the trainer's export (and their
// key to the key file, when one is asked for). On failure both files are put
// back as they were and the Russian reason is returned; empty on success.
QString WriteSheet(const SheetOptions& options, uint64_t seed);

// What a successful run did, for the teacher: how many tasks went where, and
// the seed that draws the same sheet again.
QString SheetSummary(const SheetOptions& options, uint64_t seed);

} // namespace tiklar
