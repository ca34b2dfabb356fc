#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include "FileReplacement.h"
#include "MessageBoxes.h"
#include "TaskState.h"

namespace tiklar {

enum class CheckOutcome {
    TaskStillOpen,  // nothing was checked (empty or unreadable answer)
    TaskClosed,     // the verdict was shown; the window returns to Idle
    ExplainWanted,  // as TaskClosed, and the user asked for the explanation
    ProgressWanted, // as TaskClosed, and the user asked for «Мои успехи»
};

// The work behind cmdAnswer: normalises the typed text, shows the verdict and
// puts it as the new first line of the results log in the current directory.
// When the task can be explained, the verdict box offers "Разбор" and "Мои
// успехи" beside OK; choosing one closes the box like OK and only changes the
// outcome. waiting is
// told while another program writes the log (FileReplacement.h).
CheckOutcome CheckAnswer(TaskState& s, const QString& answerText, MessageBoxes& boxes,
                         const QLocale& locale, const QDateTime& now, bool explainable = false,
                         const ReplacementHook& waiting = {});

} // namespace tiklar
