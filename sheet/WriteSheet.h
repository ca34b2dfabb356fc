#pragma once

#include <QString>

#include <cstdint>
#include <functional>

#include "FileReplacement.h"
#include "SheetOptions.h"
#include "SheetOutcome.h"

namespace tiklar {

// Told of every step of the replacement of either file, with the file's path;
// returning false stops the run there as if the step had failed. Fault tests use
// it; the program passes none.
using SheetHook = std::function<bool(const QString& path, ReplacementStep step)>;

// Draws options.taskCount tasks from one sequence started with seed and appends
// them to the sheet file in the entry format of the trainer's export (and their
// key to the key file, when one is asked for). Each file is written whole beside
// itself and put in place only when on the disk. On failure, or when a stop is
// asked for (SheetStop.h), both files stay as they were and the outcome says so.
SheetOutcome WriteSheet(const SheetOptions& options, uint64_t seed, const SheetHook& hook = {});

// What a successful run did, for the teacher: how many tasks went where, and
// the seed that draws the same sheet again.
QString SheetSummary(const SheetOptions& options, uint64_t seed);

} // namespace tiklar
