#pragma once

#include <optional>
#include <string>

#include "AnswerReading.h"
#include "ExplanationSteps.h"

namespace tiklar {

// «Проверь себя»: before a step is shown the student says whether its
// condition holds and what c becomes. The typed c is read by the trainer's
// own answer rules. Nothing of this reaches the results log.
struct StepVerdict {
    bool read = false;  // false: nothing was graded, `text` says what to correct
    bool right = false; // both guesses right
    std::string text;   // UTF-8, lines separated by CR
};

// What the student said of one step: да (true) or нет (false), the typed c,
// and for the sign test of two arrays the least i it holds for and how many.
// Each step reads only what it asks.
struct StepGuess {
    std::optional<bool> held;
    NormalisedAnswer c;
    NormalisedAnswer firstI;
    NormalisedAnswer count;
};

StepVerdict CheckStep(const ExplanationStep& step, const StepGuess& guess);

// The step view's texts, the window's and the pages' alike. The questions of
// a step, those of the sign test's stage among them, and the answer button.
inline constexpr const char* kHeldQuestion = "Выполнится ли условие?";
inline constexpr const char* kHeldYes = "да";
inline constexpr const char* kHeldNo = "нет";
inline constexpr const char* kFirstHeldQuestion = "При каком наименьшем i условие выполнено?";
inline constexpr const char* kHeldCountQuestion = "Сколько таких i?";
inline constexpr const char* kNewCQuestion = "Новое значение c:";
inline constexpr const char* kGuessButton = "Ответить";
// The buttons that step, and the check, its access key after the '&'.
inline constexpr const char* kStepBackButton = "Назад";
inline constexpr const char* kStepNextButton = "Дальше";
inline constexpr const char* kSelfCheckBox = "&Проверь себя";
// The rows of the array's cells: the index, before the pass, after it.
inline constexpr const char* kArrayRowCaptions[] = {"i", "до прохода", "после"};

// "Верно решено шагов: 6 из 9."
std::string SelfCheckScore(int right, int steps);

} // namespace tiklar
