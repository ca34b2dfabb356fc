#pragma once

#include <cstdint>
#include <string>

#include "ByteBuffer.h"
#include "Explanation.h"
#include "TaskEntryText.h"
#include "TaskState.h"

namespace tiklar {

// Both append the key's text to bytes in Windows-1251, every line ended by
// CR LF, as it is composed.

// The first lines of the key of one run: which file the tasks went to, how many
// there are and the seed that draws the same sheet again; then an empty line.
void AppendKeyHeading(ByteBuffer& bytes, const std::string& sheetName, int taskCount,
                      uint64_t seed);

// The key of one task: "Задание N. " followed by the answer line exactly as the
// sheet writes it, then the task's step-by-step explanation e (from the trace of
// its run, in the sheet's language) as the trainer's «Разбор» shows it, then an
// empty line; without e the answer line alone. A sheet in all five languages is
// explained in one, which the heading names. The explanation's text is
// composed in explanation first, which the caller keeps from task to task so
// that its memory serves them all.
void AppendKeyEntry(ByteBuffer& bytes, int number, const std::string& expectedAnswer,
                    const Explanation* e, EntryForm form, std::string& explanation);

} // namespace tiklar
