#include "StepCheck.h"

#include "FormatAnswer.h"
#include "TrainerTexts.h"

namespace tiklar {

namespace {

std::string Answer(bool held) {
    return held ? "да" : "нет";
}

// Without the answer format's leading space, which would stand as a second
// space after "c =".
std::string Plain(const std::string& answer) {
    return answer.starts_with(' ') ? answer.substr(1) : answer;
}

} // namespace

StepVerdict CheckStep(const ExplanationStep& step, std::optional<bool> heldGuess,
                      const NormalisedAnswer& typedC) {
    if (step.held && !heldGuess)
        return {false, false, "Выберите, выполнится ли условие: да или нет."};
    if (step.asksC && typedC.kind == NormalisedAnswer::Kind::Empty)
        return {false, false, kEmptyAnswerText};
    if (step.asksC && typedC.kind == NormalisedAnswer::Kind::NotANumber)
        return {false, false, kNotANumberText};
    StepVerdict verdict{true, true, {}};
    if (step.held) {
        const bool right = *heldGuess == *step.held;
        verdict.right = right;
        verdict.text = "Условие: " + Answer(*heldGuess) +
                       (right ? " — верно." : " — неверно, правильно: " + Answer(*step.held) + ".");
    }
    if (step.asksC) {
        const std::string expected = FormatAnswer(step.cAfter);
        const bool right = typedC.text == expected;
        verdict.right = verdict.right && right;
        if (!verdict.text.empty())
            verdict.text += ' ';
        verdict.text +=
            "c = " + Plain(typedC.text) +
            (right ? " — верно." : " — неверно, правильно: c = " + Plain(expected) + ".");
    }
    return verdict;
}

std::string SelfCheckScore(int right, int steps) {
    return "Верно решено шагов: " + std::to_string(right) + " из " + std::to_string(steps) + ".";
}

} // namespace tiklar
