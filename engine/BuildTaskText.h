#pragma once

#include "TaskState.h"

namespace tiklar {

inline constexpr const char* kPrompt =
    "Запишите значение переменной c после выполнения следующего фрагмента этой программы.";
inline constexpr const char* kPromptWithLanguage =
    "Запишите значение переменной c после выполнения следующего фрагмента этой программы. "
    "(Программа приводится на языке ";

// Writes prompt, promptWithLanguage and taskText from introText and the listing
// column of langIndex. Lines end with a single CR, the last one too.
void BuildTaskText(TaskState& s);

} // namespace tiklar
