/*
 * Composes those messages of the trainer that depend on an answer, a language, a time or the task,
 * along with the fixed text about the program. Each function returns a new string and changes
 * nothing.
 */
#include "TrainerTexts.h"

#include "TiklarSettings.h"

namespace tiklar {

// Only one of the two numbers is shown: the student's own when right, otherwise the expected one.
std::string VerdictSentence(const std::string& answer, const std::string& expected, bool right) {
    if (right)
        return "Ваш ответ: " + answer + ", ответ правильный";
    return "Вы ответили неправильно, правильный ответ: " + expected;
}

std::string FirstExportQuestion(const std::string& shownLanguage) {
    return "Файл для добавления задания\r\"Задания Тиклар - Vuvovoroz azavurod\"\r\r"
           "Сохранить текст задания для языка " +
           shownLanguage + '?';
}

std::string AllLanguagesQuestion(const TaskState& s) {
    std::string question = "Сохранить текст задания для языков\r";
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        // The last name is joined by " и " and those between by a comma, so three names would read
        // "X, Y и Z".
        if (lang > 0)
            question += lang + 1 == kLanguageCount ? " и " : ", ";
        question += s.listing[1][static_cast<std::size_t>(lang)];
    }
    return question + '?';
}

std::string AboutText() {
    // The std::string comes first because two plain character pointers cannot be added; the
    // literals and macros further down are joined at compile time.
    return std::string("Программа \"") + kCaption +
           "\"\r"
           "предназначена для выполнения тренировочных\r"
           "упражнений по соответствующему (№19) заданию\r"
           "ЕГЭ по информатике.\r"
           "Другие типы заданий можно найти на сайте:\r" TIKLAR_WEB_ADDRESS "\r"
           "\r" TIKLAR_CREDIT_LINE1 "\r" TIKLAR_CREDIT_LINE2;
}

std::string ExplanationWindowTitle(const std::string& drawnAt, bool newerDrawn) {
    return (newerDrawn ? "Разбор предыдущего задания, выданного в "
                       : "Разбор задания, выданного в ") +
           drawnAt;
}

} // namespace tiklar
