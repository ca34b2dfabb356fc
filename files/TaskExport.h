#pragma once

#include <QString>

#include "FileNames.h"
#include "FileReplacement.h"
#include "MessageBoxes.h"
#include "TaskState.h"

namespace tiklar {

enum class ExportOutcome {
    NotWritten, // cancelled, declined or failed; the task stays open
    Written,    // the entry was appended; the window returns to Idle
};

// The work behind cmdFile: asks which form to write and appends the task to
// the tasks file in the current directory. shownLanguage is the text shown in
// the language box, which the first question repeats. waiting is told while
// another program writes the tasks file (FileReplacement.h).
ExportOutcome ExportTask(const TaskState& s, const QString& shownLanguage, MessageBoxes& boxes,
                         const ReplacementHook& waiting = {});

} // namespace tiklar
