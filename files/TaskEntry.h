#pragma once

#include <QByteArray>

#include "TaskEntryText.h"
#include "TaskState.h"

namespace tiklar {

// One whole entry of the tasks file as it is appended (ComposeTaskEntryText),
// in Windows-1251 bytes.
QByteArray ComposeTaskEntry(TaskState& s, EntryForm form, bool withAnswer);

} // namespace tiklar
