#pragma once

#include <windows.h>

#include <string>

#include "FileReplacement.h"
#include "MessageBoxes.h"
#include "Regional.h"
#include "TaskState.h"

namespace tiklar::win {

// The line of one checked answer, Windows-1251 without its line end: the
// regional short date, a space, the regional time with seconds, the verdict.
std::string ComposeResultLine(const Regional& regional, const SYSTEMTIME& now, bool right);

// Puts line first in the results log, followed by the first 498 lines of the
// old log copied byte for byte, each ended by CR LF; a missing log is started
// afresh. Written whole through "~езультаты.txt" (FileReplacement.h).
ReplacementResult PrependResultLine(const std::string& line, const ReplacementHook& hook = {});

enum class CheckOutcome {
    TaskStillOpen, // nothing was checked (empty or unreadable answer)
    TaskClosed,    // the verdict was shown; the window returns to Idle
    ExplainWanted, // as TaskClosed, and the user asked for the explanation
};

// The work behind cmdAnswer, as on Linux: normalises the typed text (UTF-8),
// shows the verdict and puts it first in the results log of the current folder.
CheckOutcome CheckAnswer(TaskState& s, const std::string& typed, MessageBoxes& boxes,
                         const Regional& regional, const SYSTEMTIME& now, bool explainable,
                         const ReplacementHook& waiting = {});

enum class ExportOutcome {
    NotWritten, // cancelled, declined or failed; the task stays open
    Written,    // the entry was appended; the window returns to Idle
};

// The work behind cmdFile: asks which form to write and appends the whole
// entry to the tasks file. shownLanguage is the text shown in the language box.
ExportOutcome ExportTask(const TaskState& s, const std::string& shownLanguage, MessageBoxes& boxes,
                         const ReplacementHook& waiting = {});

// "в папке\r\"C:\\…\"\r", the path broken only after a separator, so that a box
// never breaks it inside a folder's name.
std::string InWorkingFolder();

} // namespace tiklar::win
