#pragma once

#include <string>

#include "TaskState.h"

namespace tiklar {

// The texts of the trainer's boxes, UTF-8, lines separated by a single CR.
// The desktop window and the web page both show them from here.

inline constexpr const char* kCaption = "Тиклар - Vuvovoroz azavurod";

inline constexpr const char* kErrorTitle = "Ошибка!";
inline constexpr const char* kEmptyAnswerText = "Не введен ответ";
// Broken where a reader pauses, so that "-3." never wraps onto a line of its own.
inline constexpr const char* kNotANumberText =
    "Ответ должен быть числом, записанным цифрами,\rнапример 25 или -3.";

inline constexpr const char* kVerdictTitle = "Проверка ответа";
// The button of the verdict box that opens the explanation, and its window.
inline constexpr const char* kExplanationButton = "Разбор";
inline constexpr const char* kExplanationTitle = "Разбор задания";
// The button of the verdict box and of «Разбор» that opens the student's progress.
inline constexpr const char* kProgressButton = "Мои успехи";
// The explanation's title once it knows its task, drawn at drawnAt (a time of
// day); once a newer task has been drawn it says it shows the previous one.
std::string ExplanationWindowTitle(const std::string& drawnAt, bool newerDrawn);

inline constexpr const char* kExportTitle = "Сохранение задания";
inline constexpr const char* kAboutTitle = "О программе";

// The verdict of an answer: answer and expected in the answer format, so
// that a number that is not negative has two spaces after the colon.
std::string VerdictSentence(const std::string& answer, const std::string& expected, bool right);

// shownLanguage is the text of the language box, which may have been typed.
std::string FirstExportQuestion(const std::string& shownLanguage);
// The five names from row 1 of the listing.
std::string AllLanguagesQuestion(const TaskState& s);

std::string AboutText();

} // namespace tiklar
