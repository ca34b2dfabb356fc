/*
 * Converts the composed UTF-8 entry text to Windows-1251 bytes, going through a QString.
 */
#include "TaskEntry.h"

#include <QString>

#include "TextFile.h"

namespace tiklar {

QByteArray ComposeTaskEntry(TaskState& s, EntryForm form, bool withAnswer) {
    return ToWindows1251(QString::fromStdString(ComposeTaskEntryText(s, form, withAnswer)));
}

} // namespace tiklar
