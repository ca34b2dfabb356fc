/*
 * Reports every answer as leaving the task open, whatever the arguments.
 */
#include "AnswerCheck.h"

namespace tiklar {

CheckOutcome CheckAnswer(TaskState&, const QString&, MessageBoxes&, const QLocale&,
                         const QDateTime&) {
    return CheckOutcome::TaskStillOpen;
}

} // namespace tiklar
