#pragma once

#include <QByteArray>

#include "TaskState.h"

namespace tiklar {

enum class EntryForm {
    OneLanguage,  // the column of langIndex
    AllLanguages, // the five columns in index order
};

// One whole entry of the tasks file as it is appended: introText, prompt, the
// language blocks, the footer, the answer line when withAnswer, an empty line;
// Windows-1251 bytes, every line ended by CR LF. Uses loopIndex as row counter.
QByteArray ComposeTaskEntry(TaskState& s, EntryForm form, bool withAnswer);

} // namespace tiklar
