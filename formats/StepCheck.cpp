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

StepVerdict CheckStep(const ExplanationStep& step, const StepGuess& guess) {
    using Kind = NormalisedAnswer::Kind;
    if (step.held && !guess.held)
        return {false, false, "Выберите, выполнится ли условие: да или нет."};
    // The numbers asked, each read by the answer rules, in the order the view asks them.
    struct Asked {
        bool asked;
        const NormalisedAnswer& typed;
        int expected;
        const char* said;    // what the verdict calls it
        const char* correct; // and what it puts before the right number
    };
    const Asked numbers[] = {
        {step.firstHeldI.has_value(), guess.firstI, step.firstHeldI.value_or(0),
         "Наименьшее i: ", ""},
        {step.heldCount.has_value(), guess.count, step.heldCount.value_or(0), "Таких i: ", ""},
        {step.asksC, guess.c, step.cAfter, "c = ", "c = "},
    };
    for (const Asked& number : numbers) {
        if (number.asked && number.typed.kind == Kind::Empty)
            return {false, false, kEmptyAnswerText};
        if (number.asked && number.typed.kind == Kind::NotANumber)
            return {false, false, kNotANumberText};
    }
    StepVerdict verdict{true, true, {}};
    if (step.held) {
        const bool right = *guess.held == *step.held;
        verdict.right = right;
        verdict.text = "Условие: " + Answer(*guess.held) +
                       (right ? " — верно." : " — неверно, правильно: " + Answer(*step.held) + ".");
    }
    for (const Asked& number : numbers) {
        if (!number.asked)
            continue;
        const std::string expected = FormatAnswer(number.expected);
        const bool right = number.typed.text == expected;
        verdict.right = verdict.right && right;
        if (!verdict.text.empty())
            verdict.text += ' ';
        verdict.text +=
            number.said + Plain(number.typed.text) +
            (right ? " — верно."
                   : " — неверно, правильно: " + (number.correct + Plain(expected)) + ".");
    }
    return verdict;
}

std::string SelfCheckScore(int right, int steps) {
    return "Верно решено шагов: " + std::to_string(right) + " из " + std::to_string(steps) + ".";
}

} // namespace tiklar
