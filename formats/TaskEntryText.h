#pragma once

#include <string>

#include "TaskState.h"

namespace tiklar {

// The fixed parts of an entry's lines, written here and recognised by the
// reader of the tasks file.
inline constexpr const char* kLanguageHeaderStart = "      Язык ";
inline constexpr const char* kEntryFooterStart =
    "(Задание создано программой \"Тиклар - Vuvovoroz azavurod\", разработчик: ";
inline constexpr const char* kAnswerLineStart = "Ответ: ";

enum class EntryForm {
    OneLanguage,  // the column of langIndex
    AllLanguages, // the five columns in index order
};

// One whole entry of the tasks file: introText, prompt, the language blocks,
// the footer, the answer line when withAnswer, an empty line; UTF-8, every
// line ended by CR LF.
std::string ComposeTaskEntryText(const TaskState& s, EntryForm form, bool withAnswer);

// The same entry as it is written into the file, in Windows-1251 bytes,
// appended to bytes as it is composed.
void AppendTaskEntry(std::string& bytes, const TaskState& s, EntryForm form, bool withAnswer);
std::string ComposeTaskEntry(const TaskState& s, EntryForm form, bool withAnswer);

} // namespace tiklar
