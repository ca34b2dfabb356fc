#pragma once

#include <cstdint>
#include <string>

#include "Explanation.h"
#include "TaskEntryText.h"
#include "TaskState.h"

namespace tiklar {

// The first lines of the key of one run: which file the tasks went to, how many
// there are and the seed that draws the same sheet again; then an empty line.
std::string ComposeKeyHeading(const std::string& sheetName, int taskCount, uint64_t seed);

// The key of one task after its run was traced: "Задание N. " followed by the
// answer line exactly as the sheet writes it, then the task's step-by-step
// explanation as the trainer's «Разбор» shows it, then an empty line. A sheet
// in all five languages is explained in one, which the heading names.
// UTF-8, every line ended by CR LF.
std::string ComposeKeyEntry(int number, const TaskState& s, const ExplanationTrace& trace,
                            EntryForm form);

} // namespace tiklar
