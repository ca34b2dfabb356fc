#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "HistoryProgress.h"

namespace tiklar {

// The texts of «Мои успехи», shown by the trainer's window and the page's
// panel alike. UTF-8.

inline constexpr const char* kProgressTitle = "Мои успехи";
inline constexpr const char* kAimedPractice = "Тренировка по слабым местам";
inline constexpr const char* kProgressEmptyText =
    "Здесь пока ничего нет: ещё ни один ответ не проверен.\n\n"
    "После каждого проверенного ответа здесь появится, сколько заданий каждого семейства "
    "решено и сколько из них верно, становится ли доля верных ответов больше, какие ошибки "
    "встречаются чаще всего и когда они были в последний раз, и график доли верных ответов "
    "по неделям — для всех заданий и для трёх самых трудных семейств.";
inline constexpr const char* kFamilyColumns[] = {
    "Семейство заданий", "Ответов", "Верных", "Доля верных", "Последние 10", "Чаще всего ошибка",
};
inline constexpr const char* kMisreadingColumns[] = {"Ошибка", "Сколько раз", "Последний раз"};
inline constexpr const char* kMisreadingsHeading = "Ошибки, которые встречаются чаще всего";
inline constexpr const char* kWeeksHeading = "Доля верных ответов по неделям";
// How many misreadings are listed: the most often made.
inline constexpr std::size_t kMisreadingsShown = 5;

// «75 %».
std::string PercentText(double share);
// «Проверено ответов: 98, из них верных: 61 (62 %).»
std::string ProgressSummaryText(const HistoryProgress& progress);
// The last answers against those before: «↑ лучше на 20 %», «↓ хуже на 10 %»,
// «→ без изменений», or «—» while there are too few answers.
std::string TrendText(const std::optional<double>& trend);
// The teacher's name of a misreading as a sentence: «Не учтено, что обмен
// меняет массив.»; the code itself for a code this program does not know.
std::string MisreadingSentence(const std::string& code);

} // namespace tiklar

namespace tiklar {

// The share right week by week as an SVG picture for the page: one line over
// all tasks (class "series0") and one for each of the weakest families
// ("series1" to "series3"), with a legend; the page's style gives the colours,
// so that it reads in light and dark themes. Empty for an empty history.
std::string ProgressChartSvg(const HistoryProgress& progress);

} // namespace tiklar
