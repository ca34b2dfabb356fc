/*
 * Answers an export request with NotWritten, leaving its arguments untouched.
 */
#include "TaskExport.h"

namespace tiklar {

ExportOutcome ExportTask(TaskState&, const QString&, MessageBoxes&) {
    return ExportOutcome::NotWritten;
}

} // namespace tiklar
