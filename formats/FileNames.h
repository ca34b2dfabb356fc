#pragma once

namespace tiklar {

// The trainer's files, UTF-8 names in the current directory; the web page
// downloads the first two under the same names.
inline constexpr const char* kResultsLogName = "Результаты.txt";
inline constexpr const char* kTasksFileName = "Задания Тиклар - Vuvovoroz azavurod.txt";
// The twin the results log is rewritten through.
inline constexpr const char* kResultsTempName = "~езультаты.txt";
// Only ever opened: when that works, exported tasks carry their answer.
inline constexpr const char* kAnswerMarkerName = "56.txt";
// The history of answers for «Мои успехи»; the page saves its own under this name.
inline constexpr const char* kHistoryFileName = "История ответов.txt";

} // namespace tiklar
