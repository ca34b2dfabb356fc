#include <gtest/gtest.h>

#include <string>

#include "AnswerJudgement.h"

namespace {

using tiklar::AnswerJudgement;

// The trainer, the web page and the class server judge by this one function:
// a refusal says why in the error box, a verdict in the sentence the student
// reads, with both answers in the answer format.
TEST(AnswerJudgement, RefusesOrJudgesWithTheTrainersTexts) {
    const tiklar::NumberConventions russian{",", "\u00A0", "-", "+"};
    using Outcome = AnswerJudgement::Outcome;
    const struct {
        const char* typed;
        Outcome outcome;
        const char* answer;
        const char* title;
        const char* text;
    } cases[] = {
        {"", Outcome::Empty, "", "Ошибка!", "Не введен ответ"},
        {"семь", Outcome::NotANumber, "", "Ошибка!",
         "Ответ должен быть числом, записанным цифрами,\rнапример 25 или -3."},
        {" +07 ", Outcome::Right, " 7", "Проверка ответа", "Ваш ответ:  7, ответ правильный"},
        {"7,0", Outcome::Right, " 7", "Проверка ответа", "Ваш ответ:  7, ответ правильный"},
        {"-7", Outcome::Wrong, "-7", "Проверка ответа",
         "Вы ответили неправильно, правильный ответ:  7"},
        {"7,5", Outcome::Wrong, " 7,5", "Проверка ответа",
         "Вы ответили неправильно, правильный ответ:  7"},
    };
    for (const auto& c : cases) {
        const AnswerJudgement judged =
            tiklar::JudgeAnswer(tiklar::ReadAnswer(c.typed, russian), " 7");
        EXPECT_EQ(judged.outcome, c.outcome) << c.typed;
        EXPECT_EQ(judged.answer, c.answer) << c.typed;
        EXPECT_STREQ(judged.title, c.title) << c.typed;
        EXPECT_EQ(judged.text, c.text) << c.typed;
        EXPECT_EQ(judged.Judged(), c.outcome == Outcome::Right || c.outcome == Outcome::Wrong);
    }
}

} // namespace
