/*
 * Draws tasks from scripted random values and checks the text shown to the student: its line ends,
 * the question's language clause and the rows. Since the script fixes every draw, the whole text
 * can be written out as the expectation. Lines cuts the text into intro, question and rows, which
 * therefore start at index 2, the same number they have in the listing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "FormatAnswer.h"
#include "ListingTable.h"
#include "NewTask.h"
#include "ScriptedRandom.h"

namespace tiklar::testing {
namespace {

// A uniform value that the draw turns into n out of `of` choices.
double Pick(int n, int of) {
    // Aims at the middle of the slice for n, counted from 0, so rounding cannot tip it into a
    // neighbour: Pick(1, 4) is 0.375, and four times that is 1.5, which truncates to 1.
    return (n + 0.5) / of;
}

// Kind 1, variant 0, action 1, side 0, indices 1 to 10, c starting at 30,
// over the rising array -5, -4, ..., 4, where every step exchanges.
std::vector<double> RisingKindOneScript() {
    // The order is that in which NewTask asks for values, so a draw added or moved there shifts
    // all that follow. The square root makes the square of the value, not the value itself, fall
    // in the middle of choice 3 out of 11.
    std::vector<double> values{Pick(1, 2),          Pick(1, 2), Pick(0, 17), Pick(0, 15),
                               Pick(0, 6),          Pick(0, 8), Pick(1, 4),  Pick(0, 2),
                               std::sqrt(3.5 / 11), Pick(5, 11)};
    // One value for each of the ten elements, rising with n.
    for (int n = 0; n < 10; ++n)
        values.push_back(Pick(n, 20));
    return values;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final carriage return yields no empty last line, so the number of lines equals the number
    // of carriage returns.
    for (std::string line; std::getline(in, line, '\r');)
        lines.push_back(line);
    return lines;
}

TEST(TaskText, IntroQuestionAndRowsEndInSingleCarriageReturns) {
    TaskState s;
    ScriptedRandom random(RisingKindOneScript());
    NewTask(s, random);

    EXPECT_EQ(s.taskText.find('\n'), std::string::npos) << s.taskText;
    ASSERT_FALSE(s.taskText.empty());
    EXPECT_EQ(s.taskText.back(), '\r');
    const std::vector<std::string> lines = Lines(s.taskText);
    const std::vector<std::string> expected{
        s.introText,
        "Запишите значение переменной c после выполнения следующего фрагмента этой программы. "
        "(Программа приводится на языке Pascal):",
        "          c:= 30;",
        "          for i:= 2 to 10 do",
        "              if A[i - 1] < A[i] then",
        "                  begin",
        "                      c:= c + A[i - 1];",
        "                      t:= A[i];",
        "                      A[i]:= A[i - 1];",
        "                      A[i - 1]:= t;",
        "                  end;"};
    // Eleven lines are the intro, the question and rows 2 to 10; the loop below may index lines
    // only once this holds.
    ASSERT_EQ(lines.size(), expected.size()) << s.taskText;
    for (std::size_t n = 0; n < lines.size(); ++n)
        EXPECT_EQ(lines[n], expected[n]) << "line " << n + 1;
}

TEST(TaskText, ShowsTheStartValueOfCWhileCHoldsTheAnswer) {
    TaskState s;
    ScriptedRandom random(RisingKindOneScript());
    NewTask(s, random);

    // Each of the nine steps adds the -5 that the exchanges carry along, so c goes from 30 to -15.
    // Were it still 30, the next check could not tell the start value from the answer.
    ASSERT_NE(s.c, 30) << "the fragment should have changed c";
    EXPECT_NE(s.taskText.find("\r          c:= 30;\r"), std::string::npos) << s.taskText;
    EXPECT_EQ(s.expectedAnswer, FormatAnswer(s.c));
}

TEST(TaskText, TheLanguageChosenBeforeATaskGivesItsClauseAndRows) {
    struct Choice {
        uint8_t langIndex;
        const char* clause;
        const char* firstRow;
        std::size_t lines;
    };
    // The state is reused from choice to choice, so each language must also replace what the one
    // before it left. Pascal, index 0, comes last for that reason to count as a change too.
    const Choice choices[] = {
        {1, "(Программа приводится на языке Алгоритмический):", "          c := 30", 11},
        {3, "(Программа приводится на языке C++):", "          c = 30;", 10},
        {4, "(Программа приводится на языке Python):", "          c = 30", 9},
        {2, "(Программа приводится на языке Basic):", "          c = 30", 11},
        {0, "(Программа приводится на языке Pascal):", "          c:= 30;", 11},
    };
    TaskState s;
    for (const Choice& choice : choices) {
        s.langIndex = choice.langIndex;
        // Made anew for each language, so that all of them show the same task from the first
        // scripted value on.
        ScriptedRandom random(RisingKindOneScript());
        NewTask(s, random);
        const std::vector<std::string> lines = Lines(s.taskText);
        const std::string language = kLanguageNames[choice.langIndex].data();
        ASSERT_EQ(lines.size(), choice.lines) << language << ":\n" << s.taskText;
        const std::string& question = lines[1];
        const std::string clause = choice.clause;
        // Compares only the end of the question; the minimum keeps the start position from
        // wrapping below zero if the question is shorter than the clause.
        EXPECT_EQ(question.substr(question.size() - std::min(question.size(), clause.size())),
                  clause);
        EXPECT_EQ(lines[2], choice.firstRow) << language;
        for (std::size_t row = 2; row <= s.rowCount[choice.langIndex]; ++row)
            EXPECT_EQ(lines[row], s.listing[row][choice.langIndex]) << language << " row " << row;
    }
}

} // namespace
} // namespace tiklar::testing
