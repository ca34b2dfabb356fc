#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Misreadings.h"

namespace tiklar {

// The lines «Разбор» opens with after a wrong answer: «Ваш ответ 60 получается,
// если вы …» for the most specific misreading, «Или, если вы …» for each other
// one, and for an answer no misreading gives the one honest line. `answer` is
// the answer as the results log shows it (" 60", "-3"). UTF-8, lines ended by
// '\n'.
std::string DiagnosisLines(std::string_view answer, const std::vector<Diagnosis>& found);

// The line for an answer that no misreading gives.
inline constexpr std::string_view kNoMisreading =
    "Такой ответ не получается ни при одной из частых ошибок — проверьте вычисления по шагам.";

// The sentence after «если»: «Вы не учли …» as «вы не учли …».
std::string AfterIf(std::string_view sentence);

// What «Разбор» shows of a checked answer: the lines at its top, and the
// misreading whose run the step view opens at where it leaves the right one.
// Both are empty for the right answer.
struct AnswerDiagnosis {
    std::string lines;
    std::vector<Diagnosis> found;
};

// `ran` is the task as its run left it, e its explanation, `answer` the
// normalised answer that was checked (userAnswer).
AnswerDiagnosis DiagnoseAnswer(const TaskState& ran, const Explanation& e, std::string_view answer);

} // namespace tiklar
