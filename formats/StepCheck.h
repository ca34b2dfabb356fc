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

// The questions of the sign test's stage.
inline constexpr const char* kFirstHeldQuestion = "При каком наименьшем i условие выполнено?";
inline constexpr const char* kHeldCountQuestion = "Сколько таких i?";

// "Верно решено шагов: 6 из 9."
std::string SelfCheckScore(int right, int steps);

} // namespace tiklar
