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

// heldGuess is the student's да (true) or нет (false); the steps that test no
// condition ignore it.
StepVerdict CheckStep(const ExplanationStep& step, std::optional<bool> heldGuess,
                      const NormalisedAnswer& typedC);

// "Верно решено шагов: 6 из 9."
std::string SelfCheckScore(int right, int steps);

} // namespace tiklar
