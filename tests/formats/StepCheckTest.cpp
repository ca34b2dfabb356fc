/*
 * Checks how a student's guess about one step of an explanation is scored. Typed fields go through
 * the ordinary answer reader and are then compared with the step. An unreadable or missing part
 * refuses the whole guess with a hint; otherwise each part gets its own verdict in the sentence,
 * and the guess is right only if all asked parts are.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "StepCheck.h"
#include "TrainerTexts.h"

namespace {

using tiklar::ExplanationStep;

// Makes a step that asks both whether its condition held and what c is afterwards; the guess is
// compared with the value after the step, not before.
ExplanationStep Pass(bool held, int cBefore, int cAfter) {
    ExplanationStep step;
    step.held = held;
    step.asksC = true;
    step.cBefore = cBefore;
    step.cAfter = cAfter;
    return step;
}

// When a guess is not read, its text is the hint and it does not count as right. An empty held
// guess means that neither yes nor no was chosen.
struct GuessCase {
    const char* name;
    ExplanationStep step;
    std::optional<bool> heldGuess;
    const char* typed;
    bool read;
    bool right;
    std::string text;
};

// The decimal comma lets "7,5" be read as a number, so it is judged wrong instead of being
// refused.
const tiklar::NumberConventions kRussian{",", "\u00a0", "-", "+"};

// Fields left out are read as empty answers, which must not matter for a step that does not ask
// for them.
tiklar::StepGuess Guess(std::optional<bool> held, const char* c, const char* firstI = "",
                        const char* count = "") {
    tiklar::StepGuess guess;
    guess.held = held;
    guess.c = tiklar::ReadAnswer(c, kRussian);
    guess.firstI = tiklar::ReadAnswer(firstI, kRussian);
    guess.count = tiklar::ReadAnswer(count, kRussian);
    return guess;
}

TEST(StepCheck, GuessesAreReadByTheAnswerRulesAndScored) {
    // In the second row c is right but the condition is not, so the guess fails while the text
    // still credits c. In the last row the typed 1 is the right c, yet without a choice for the
    // condition nothing is scored.
    const GuessCase cases[] = {
        {"BothRight", Pass(true, 22, 25), true, " 25 ", true, true,
         "Условие: да — верно. c = 25 — верно."},
        {"ConditionWrong", Pass(false, 4, 4), true, "+4", true, false,
         "Условие: да — неверно, правильно: нет. c = 4 — верно."},
        {"CWrong", Pass(true, 3, -6), true, "6", true, false,
         "Условие: да — верно. c = 6 — неверно, правильно: c = -6."},
        {"NegativeWithLeadingZero", Pass(true, 3, -6), true, "-06", true, true,
         "Условие: да — верно. c = -6 — верно."},
        {"FractionIsWrong", Pass(false, 7, 7), false, "7,5", true, false,
         "Условие: нет — верно. c = 7,5 — неверно, правильно: c = 7."},
        {"NotANumber", Pass(true, 0, 1), true, "один", false, false, tiklar::kNotANumberText},
        {"Empty", Pass(true, 0, 1), false, "", false, false, tiklar::kEmptyAnswerText},
        {"NoCondition", Pass(true, 0, 1), std::nullopt, "1", false, false,
         "Выберите, выполнится ли условие: да или нет."},
    };
    for (const GuessCase& c : cases) {
        SCOPED_TRACE(c.name);
        const tiklar::StepVerdict verdict = tiklar::CheckStep(c.step, Guess(c.heldGuess, c.typed));
        EXPECT_EQ(verdict.read, c.read);
        EXPECT_EQ(verdict.right, c.right);
        EXPECT_EQ(verdict.text, c.text);
    }
}

// Here the step's condition is left unset, so a guess without yes or no is complete and the
// sentence speaks of c alone.
TEST(StepCheck, StageWithoutAConditionAsksOnlyForC) {
    ExplanationStep count;
    count.asksC = true;
    count.cAfter = 17;
    const tiklar::StepVerdict verdict = tiklar::CheckStep(count, Guess(std::nullopt, "17"));
    EXPECT_TRUE(verdict.read);
    EXPECT_TRUE(verdict.right);
    EXPECT_EQ(verdict.text, "c = 17 — верно.");
    EXPECT_EQ(tiklar::SelfCheckScore(3, 4), "Верно решено шагов: 3 из 4.");
}

// The sign test of two arrays asks the least i it holds for and how many,
// each read by the answer rules; c waits for the count's stage.
TEST(StepCheck, SignTestAsksTheLeastIAndTheCount) {
    // The step does not ask for c, so the empty c passed with each guess below must not lead to a
    // refusal.
    ExplanationStep test;
    test.firstHeldI = 4;
    test.heldCount = 17;
    // Both fields must be readable before either is scored: a right 17 beside an empty field still
    // gives only the hint.
    const struct {
        const char* firstI;
        const char* count;
        bool read;
        bool right;
        std::string text;
    } cases[] = {
        {"4", " 17", true, true, "Наименьшее i: 4 — верно. Таких i: 17 — верно."},
        {"3", "17", true, false, "Наименьшее i: 3 — неверно, правильно: 4. Таких i: 17 — верно."},
        {"", "17", false, false, tiklar::kEmptyAnswerText},
        {"4", "много", false, false, tiklar::kNotANumberText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstI + std::string("/") + c.count);
        const tiklar::StepVerdict verdict =
            tiklar::CheckStep(test, Guess(std::nullopt, "", c.firstI, c.count));
        EXPECT_EQ(verdict.read, c.read);
        EXPECT_EQ(verdict.right, c.right);
        EXPECT_EQ(verdict.text, c.text);
    }
}

} // namespace
