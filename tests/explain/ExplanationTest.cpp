/*
 * Checks the explanation of a task in two ways. Worked examples compare the text line by line with
 * tables written out by hand, and smaller tests cover the compact form, the line about a checked
 * answer and a sign test that never holds. The long test then draws random tasks, records the
 * trainer's own run through CTrace, and compares the explanation and its steps with that record in
 * every language. ConditionReader recalculates the printed conditions, and RowsOfStep sets the
 * highlighted rows beside those of the renderers.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ExplanationSteps.h"
#include "ExplanationText.h"
#include "FormatAnswer.h"
#include "FragmentCatalogue.h"
#include "FragmentText.h"
#include "ListingTable.h"
#include "NewTask.h"
#include "RandomSource.h"
#include "ScriptedExplanation.h"
#include "WorkedTasks.h"

namespace {

using tiklar::Explanation;
using tiklar::ExplanationForm;
using tiklar::TaskState;
using tiklar::testing::ExplainScripted;
using tiklar::testing::TaskParams;

// Splits at line ends and leaves them out. Text after the last line end is not returned but fails
// the check, so "a\nb" gives the one line "a" and a failure, while an empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(text.substr(from, end - from));
    // An expectation, because an ASSERT can only be used in a function that returns void.
    EXPECT_EQ(from, text.size()) << "text after the last line end: " << text.substr(from);
    return lines;
}

// The text is compared character by character, padding included. A star takes the place of the
// space after a value, so starred and plain columns stay aligned, and a row has no space at its
// end. A change of a column width or a heading in ExplanationText therefore needs new tables here.
struct ExplainedExample {
    const char* name;
    std::size_t lang;
    TaskParams task;
    std::vector<std::string> text;
};

// Worked through by hand: every condition, every c and every exchange.
const ExplainedExample kExamples[] = {
    {"BackwardPairCountsOneFromANegativeStart",
     0,
     tiklar::testing::BackwardPair(),
     {R"(Программа на языке Pascal:)",
      R"(          c:= 2;)",
      R"(          for i:= 1 to 9 do)",
      R"(              if A[i - 1] > A[i] then)",
      R"(                  begin)",
      R"(                      c:= c + 1;)",
      R"(                      t:= A[i];)",
      R"(                      A[i]:= A[i - 1];)",
      R"(                      A[i - 1]:= t;)",
      R"(                  end;)",
      R"()",
      R"(Начальные значения: c = 2)",
      R"(   i:  0   1   2   3   4   5   6   7   8   9)",
      R"(A[i]: -3   4   4   1  -5   9   0   2   7  -1)",
      R"()",
      R"(Проходы цикла (звёздочкой отмечены элементы, которые поменялись местами):)",
      R"(                                               A после прохода)",
      R"(i  A[i - 1] > A[i]                 обмен         0   1   2   3   4   5   6   7   8   9)",
      R"(1  -3 > 4? нет      c = 2                       -3   4   4   1  -5   9   0   2   7  -1)",
      R"(2  4 > 4? нет       c = 2                       -3   4   4   1  -5   9   0   2   7  -1)",
      R"(3  4 > 1? да        c = 2 + 1 = 3  A[3] и A[2]  -3   4   1*  4* -5   9   0   2   7  -1)",
      R"(4  4 > -5? да       c = 3 + 1 = 4  A[4] и A[3]  -3   4   1  -5*  4*  9   0   2   7  -1)",
      R"(5  4 > 9? нет       c = 4                       -3   4   1  -5   4   9   0   2   7  -1)",
      R"(6  9 > 0? да        c = 4 + 1 = 5  A[6] и A[5]  -3   4   1  -5   4   0*  9*  2   7  -1)",
      R"(7  9 > 2? да        c = 5 + 1 = 6  A[7] и A[6]  -3   4   1  -5   4   0   2*  9*  7  -1)",
      R"(8  9 > 7? да        c = 6 + 1 = 7  A[8] и A[7]  -3   4   1  -5   4   0   2   7*  9* -1)",
      R"(9  9 > -1? да       c = 7 + 1 = 8  A[9] и A[8]  -3   4   1  -5   4   0   2   7  -1*  9*)",
      R"()",
      R"(Итог: c = 8, правильный ответ: 8)"}},
    {"ForwardPairAddsTheLaterElementWithM",
     1,
     tiklar::testing::kForwardPairWithM,
     {R"(Программа на алгоритмическом языке:)",
      R"(          c := -4)",
      R"(          m := 2)",
      R"(          нц для i от 1 до 8)",
      R"(              если A[i + 1] > m то)",
      R"(                  c := c + A[i + 1])",
      R"(                  t := A[i])",
      R"(                  A[i] := A[i + 1])",
      R"(                  A[i + 1] := t)",
      R"(              все)",
      R"(          кц)",
      R"()",
      R"(Начальные значения: c = -4, m = 2)",
      R"(   i:  1   2   3   4   5   6   7   8   9)",
      R"(A[i]:  5   0   3   3  -4   8   1  11   2)",
      R"()",
      R"(Проходы цикла (звёздочкой отмечены элементы, которые поменялись местами):)",
      R"(                                                           A после прохода)",
      R"(i  A[i + 1] > m                                обмен         1   2   3   4   5   6   7   8   9)",
      R"(1  0 > 2? нет    c = -4                                      5   0   3   3  -4   8   1  11   2)",
      R"(2  3 > 2? да     c = -4 + A[3] = -4 + 3 = -1   A[2] и A[3]   5   3*  0*  3  -4   8   1  11   2)",
      R"(3  3 > 2? да     c = -1 + A[4] = -1 + 3 = 2    A[3] и A[4]   5   3   3*  0* -4   8   1  11   2)",
      R"(4  -4 > 2? нет   c = 2                                       5   3   3   0  -4   8   1  11   2)",
      R"(5  8 > 2? да     c = 2 + A[6] = 2 + 8 = 10     A[5] и A[6]   5   3   3   0   8* -4*  1  11   2)",
      R"(6  1 > 2? нет    c = 10                                      5   3   3   0   8  -4   1  11   2)",
      R"(7  11 > 2? да    c = 10 + A[8] = 10 + 11 = 21  A[7] и A[8]   5   3   3   0   8  -4  11*  1*  2)",
      R"(8  2 > 2? нет    c = 21                                      5   3   3   0   8  -4  11   1   2)",
      R"()",
      R"(Итог: c = 21, правильный ответ: 21)"}},
    {"EndElementAddsADifferenceOfThePair",
     3,
     tiklar::testing::kEndElement,
     {R"(Программа на языке C++:)",
      R"(          c = 10;)",
      R"(          for (int i = 2; i <= 10; i++))",
      R"(              if (A[i] < A[1]) {)",
      R"(                  c = c + A[i] - A[i - 1];)",
      R"(                  t = A[i];)",
      R"(                  A[i] = A[1];)",
      R"(                  A[1] = t;)",
      R"(              })",
      R"()",
      R"(Начальные значения: c = 10)",
      R"(   i:  1   2   3   4   5   6   7   8   9  10)",
      R"(A[i]:  4  -2   7   4   0   5  -5   9   3   6)",
      R"()",
      R"(Проходы цикла (звёздочкой отмечены элементы, которые поменялись местами):)",
      R"(                                                                         A после прохода)",
      R"( i  A[i] < A[1]                                              обмен         1   2   3   4   5   6   7   8   9  10)",
      R"( 2  -2 < 4? да   c = 10 + (A[2] - A[1]) = 10 + (-2 - 4) = 4  A[2] и A[1]  -2*  4*  7   4   0   5  -5   9   3   6)",
      R"( 3  7 < -2? нет  c = 4                                                    -2   4   7   4   0   5  -5   9   3   6)",
      R"( 4  4 < -2? нет  c = 4                                                    -2   4   7   4   0   5  -5   9   3   6)",
      R"( 5  0 < -2? нет  c = 4                                                    -2   4   7   4   0   5  -5   9   3   6)",
      R"( 6  5 < -2? нет  c = 4                                                    -2   4   7   4   0   5  -5   9   3   6)",
      R"( 7  -5 < -2? да  c = 4 + (A[7] - A[6]) = 4 + (-5 - 5) = -6   A[7] и A[1]  -5*  4   7   4   0   5  -2*  9   3   6)",
      R"( 8  9 < -5? нет  c = -6                                                   -5   4   7   4   0   5  -2   9   3   6)",
      R"( 9  3 < -5? нет  c = -6                                                   -5   4   7   4   0   5  -2   9   3   6)",
      R"(10  6 < -5? нет  c = -6                                                   -5   4   7   4   0   5  -2   9   3   6)",
      R"()",
      R"(Итог: c = -6, правильный ответ: -6)"}},
    {"LoopVariableAddedInBasicNotation",
     2,
     tiklar::testing::kDifferenceAgainstI,
     {R"(Программа на языке Basic:)",
      R"(          c = 0)",
      R"(          FOR i = 0 TO 9)",
      R"(              IF (A(i + 1) - A(i)) < i THEN)",
      R"(                  c = c + i)",
      R"(                  t = A(i))",
      R"(                  A(i) = A(i + 1))",
      R"(                  A(i + 1) = t)",
      R"(              END IF)",
      R"(          NEXT i)",
      R"()",
      R"(Начальные значения: c = 0)",
      R"(   i:  0   1   2   3   4   5   6   7   8   9  10)",
      R"(A(i):  3   8   1   1   6  -2   5  12   0   4   4)",
      R"()",
      R"(Проходы цикла (звёздочкой отмечены элементы, которые поменялись местами):)",
      R"(                                                                 A после прохода)",
      R"(i  (A(i + 1) - A(i)) < i                            обмен          0   1   2   3   4   5   6   7   8   9  10)",
      R"(0  (8 - 3) < 0? нет       c = 0                                    3   8   1   1   6  -2   5  12   0   4   4)",
      R"(1  (1 - 8) < 1? да        c = 0 + i = 0 + 1 = 1     A(1) и A(2)    3   1*  8*  1   6  -2   5  12   0   4   4)",
      R"(2  (1 - 8) < 2? да        c = 1 + i = 1 + 2 = 3     A(2) и A(3)    3   1   1*  8*  6  -2   5  12   0   4   4)",
      R"(3  (6 - 8) < 3? да        c = 3 + i = 3 + 3 = 6     A(3) и A(4)    3   1   1   6*  8* -2   5  12   0   4   4)",
      R"(4  (-2 - 8) < 4? да       c = 6 + i = 6 + 4 = 10    A(4) и A(5)    3   1   1   6  -2*  8*  5  12   0   4   4)",
      R"(5  (5 - 8) < 5? да        c = 10 + i = 10 + 5 = 15  A(5) и A(6)    3   1   1   6  -2   5*  8* 12   0   4   4)",
      R"(6  (12 - 8) < 6? да       c = 15 + i = 15 + 6 = 21  A(6) и A(7)    3   1   1   6  -2   5  12*  8*  0   4   4)",
      R"(7  (0 - 8) < 7? да        c = 21 + i = 21 + 7 = 28  A(7) и A(8)    3   1   1   6  -2   5  12   0*  8*  4   4)",
      R"(8  (4 - 8) < 8? да        c = 28 + i = 28 + 8 = 36  A(8) и A(9)    3   1   1   6  -2   5  12   0   4*  8*  4)",
      R"(9  (4 - 8) < 9? да        c = 36 + i = 36 + 9 = 45  A(9) и A(10)   3   1   1   6  -2   5  12   0   4   4*  8*)",
      R"()",
      R"(Итог: c = 45, правильный ответ: 45)"}},
    {"TwoArraySumsUpTheSignTest",
     4,
     {.kind = 6, .variant = 6, .side = 0, .c = 5, .k = 22, .count = 30},
     {R"(Программа на языке Python:)",
      R"(          c = 5)",
      R"(          for i in range(1, 31):)",
      R"(              A[i] = i * i)",
      R"(          for i in range(1, 31):)",
      R"(              B[i] = A[i] - 22)",
      R"(              if B[i] < 0:)",
      R"(                  c = c + 1)",
      R"()",
      R"(Начальное значение: c = 5)",
      R"()",
      R"(Первый цикл, i от 1 до 30: A[i] = i * i)",
      R"(  A[1] = 1, ..., A[30] = 900)",
      R"(Второй цикл, i от 1 до 30: B[i] = A[i] - 22, условие B[i] < 0)",
      R"(  B[1] = -21, ..., B[30] = 878)",
      R"(Условие B[i] < 0 выполнено при i от 1 до 4, таких i: 4.)",
      R"(  при i = 4: B[4] = -6 < 0? да; при i = 5: B[5] = 3 < 0? нет)",
      R"(c = 5 + 4 = 9)",
      R"()",
      R"(Итог: c = 9, правильный ответ: 9)"}},
};

// The examples also show that each pass works on the array the pass before left. In the C++ one,
// pass 7 adds -5 - 5 to 4 and gets -6, then exchanges A[7] and A[1]; from pass 8 on, the
// comparison is with the new A[1], -5, and no longer with -2.
TEST(Explanation, FullTextOfWorkedExamples) {
    for (const ExplainedExample& example : kExamples) {
        SCOPED_TRACE(example.name);
        const std::optional<Explanation> e = ExplainScripted(example.task, example.lang);
        ASSERT_TRUE(e);
        const std::vector<std::string> lines = Lines(ExplanationText(*e, ExplanationForm::Full));
        // Runs to the longer of the two texts, so a line too few or too many is reported as
        // "(missing)" or "(none)" instead of being read past the end. Expectations let one run
        // show all the lines that differ.
        for (std::size_t row = 0; row < std::max(lines.size(), example.text.size()); ++row) {
            const std::string got = row < lines.size() ? lines[row] : "(missing)";
            const std::string want = row < example.text.size() ? example.text[row] : "(none)";
            EXPECT_EQ(got, want) << "line " << row + 1;
        }
    }
}

// Uses the Pascal example, whose full form is checked above. In the compact form the array follows
// the calculation of c directly, while the stars still mark what was exchanged, as pass 3 shows.
TEST(Explanation, CompactTextLeavesOutTheListingAndTheExchangeColumn) {
    const std::optional<Explanation> e = ExplainScripted(kExamples[0].task, 0);
    ASSERT_TRUE(e);
    const std::string compact = ExplanationText(*e, ExplanationForm::Compact);
    EXPECT_EQ(compact.find("Программа"), std::string::npos);
    EXPECT_EQ(compact.find("обмен"), std::string::npos);
    EXPECT_NE(compact.find("3  4 > 1? да        c = 2 + 1 = 3  -3   4   1*  4* -5"),
              std::string::npos)
        << compact;
}

TEST(Explanation, CheckedAnswerFollowsTheResult) {
    const std::optional<Explanation> e = ExplainScripted(kExamples[0].task, 0);
    ASSERT_TRUE(e);
    // Both answers begin with a space, and the expected lines have just one space between the
    // colon and the number, so the text must not add a second.
    const tiklar::CheckedAnswer wrong{" 7", false};
    const tiklar::CheckedAnswer right{" 8", true};
    const std::vector<std::string> afterWrong =
        Lines(ExplanationText(*e, ExplanationForm::Full, &wrong));
    const std::vector<std::string> afterRight =
        Lines(ExplanationText(*e, ExplanationForm::Full, &right));
    EXPECT_EQ(afterWrong.back(), "Ваш ответ: 7, ответ неправильный");
    EXPECT_EQ(afterRight.back(), "Ваш ответ: 8, ответ правильный");
    // The line about the checked answer comes after the result and does not replace it, so the
    // result is now the last line but one.
    EXPECT_EQ(afterRight[afterRight.size() - 2], "Итог: c = 8, правильный ответ: 8");
}

TEST(Explanation, TwoArrayWithoutAHeldSignTestSaysSo) {
    // B[i] = i * i - 0 is never below 0.
    const std::optional<Explanation> e =
        ExplainScripted({.kind = 6, .variant = 6, .side = 0, .c = 3, .k = 0, .count = 20}, 0);
    ASSERT_TRUE(e);
    const std::string text = ExplanationText(*e, ExplanationForm::Full);
    EXPECT_NE(text.find("Условие B[i] < 0 не выполнено ни при одном i.\nc = 3 + 0 = 3\n"),
              std::string::npos)
        << text;
}

// Reads back a pass's condition with its values ("(7 - (-2)) > 3", "4 == 4")
// and says whether it holds: numbers, parentheses, binary and unary minus.
class ConditionReader {
public:
    // Keeps only a view, so the text must outlive the reader. The position moves forward and is
    // not set back: a reader is good for one call of Holds.
    explicit ConditionReader(std::string_view text) : text_(text) {}

    // Reads a sum, a relation and a second sum, and demands that nothing is left over. Text it
    // cannot read gives an empty result, which equals neither true nor false, so the comparison
    // with a pass's verdict fails either way. For "(7 - (-2)) > 3" the left side is 9, the right
    // side 3, and the condition holds.
    std::optional<bool> Holds() {
        const std::optional<long> left = Sum();
        Skip();
        std::string_view relation;
        // "==" has to be tried before "=": otherwise "4 == 4" would match the single sign, and the
        // "= 4" left behind would not read as a number.
        for (std::string_view r : {"==", "<", ">", "="})
            if (text_.substr(at_).starts_with(r)) {
                relation = r;
                break;
            }
        if (!left || relation.empty())
            return std::nullopt;
        at_ += relation.size();
        const std::optional<long> right = Sum();
        Skip();
        if (!right || at_ != text_.size())
            return std::nullopt;
        if (relation == "<")
            return *left < *right;
        if (relation == ">")
            return *left > *right;
        return *left == *right;
    }

private:
    void Skip() {
        while (at_ < text_.size() && text_[at_] == ' ')
            ++at_;
    }
    // Subtracts from left to right, so "9 - 4 - 2" is 3. A factor that cannot be read empties
    // value and ends the loop. Any sign other than a minus also ends it and is left for the
    // caller, which accepts only a relation, a closing parenthesis or the end of the text there.
    std::optional<long> Sum() {
        std::optional<long> value = Factor();
        for (Skip(); value && at_ < text_.size() && text_[at_] == '-'; Skip()) {
            ++at_;
            const std::optional<long> next = Factor();
            value = next ? std::optional<long>(*value - *next) : std::nullopt;
        }
        return value;
    }
    std::optional<long> Factor() {
        Skip();
        if (at_ < text_.size() && text_[at_] == '(') {
            ++at_;
            // Sum and Factor call each other, so parentheses may be nested to any depth. In "(-5 -
            // 5)" the inner sum is -10; a missing closing parenthesis makes the whole factor
            // unreadable.
            const std::optional<long> inner = Sum();
            Skip();
            if (at_ >= text_.size() || text_[at_] != ')')
                return std::nullopt;
            ++at_;
            return inner;
        }
        // A minus where a factor begins is its sign; one after a factor is a subtraction and is
        // taken by Sum. "-2 - 8" is therefore -2 less 8, or -10. Digits must follow the sign at
        // once.
        const bool negative = at_ < text_.size() && text_[at_] == '-';
        at_ += negative;
        // The cast is needed because std::isdigit is undefined for a negative char, which a byte
        // of Russian text can be.
        if (at_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[at_])))
            return std::nullopt;
        long value = 0;
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])))
            value = value * 10 + (text_[at_++] - '0');
        return negative ? -value : value;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// Told every step as the trainer's own run takes it, to check the explanation by.
class CTrace final : public tiklar::FragmentTrace {
public:
    // Stands between the run and another trace: each call is recorded and then passed on, so both
    // see the same run. It keeps a reference, so next has to live as long as this object.
    explicit CTrace(tiklar::FragmentTrace& next) : next_(next) {}
    void Start(const TaskState& s) override {
        // The lists hold one run only; a second Start would otherwise append its passes to the old
        // ones and shift every index.
        c.clear();
        held.clear();
        next_.Start(s);
    }
    void Step(const TaskState& s, int i, bool held) override {
        // Step reports the state after the pass, so this is c with the addition of that pass
        // already made, the same moment as cAfter in the explanation.
        c.push_back(s.c);
        // The parameter has the same name as the list, so the member needs this.
        this->held.push_back(held);
        next_.Step(s, i, held);
    }
    std::vector<int> c;
    std::vector<bool> held;

private:
    tiklar::FragmentTrace& next_;
};

// The rows a step highlights, without their indent, and a row as the
// renderers' own pieces write it, to compare them with.
struct RowsOfStep {
    // References to the explanation and the task being checked, so the object is made anew for
    // each language and must not outlive them.
    const Explanation& e;
    const TaskState& s;
    std::size_t lang;

    std::vector<std::string> operator()(const tiklar::ExplanationStep& step) const {
        std::vector<std::string> rows;
        for (std::size_t row : step.rows) {
            const std::string& text = e.listing.at(row);
            // The pieces that Written calls give a row without the indent of the listing, so it is
            // cut here before the two are compared.
            rows.push_back(text.substr(text.find_first_not_of(' ')));
        }
        return rows;
    }
    // Takes any of the renderers' row functions, such as FillRow or ConditionRow, and lets it
    // write into an empty string in the notation of lang. The expected row then comes from the
    // same code that writes the task's fragment and not from a copy of its wording in this test.
    template <typename Piece> std::string Written(Piece piece) const {
        std::string row;
        piece(row, s, tiklar::NotationOf(lang));
        return row;
    }
};

// The explanation and its steps against the trainer's own run: the same c and
// the same verdict at every pass, and the rows they point at are the rows the
// renderers wrote for the condition and the fill, differences and sign test.
TEST(Explanation, AgreesWithTheRunOfTenThousandDrawsInEveryLanguage) {
    tiklar::TimeSeededRandom random;
    random.Seed(20261222);
    TaskState s;
    for (int draw = 0; draw < 10000; ++draw) {
        // The run takes the languages in turn, while the loop below asks for the explanation in
        // all of them. A result that depended on the language of the run would show up as a
        // difference. With five languages, draw 7 runs in language 2.
        s.langIndex = static_cast<uint8_t>(draw % tiklar::kLanguageCount);
        // New for each draw, so nothing recorded for one task can reach the next. NewTask is given
        // only traced, which passes every call on to trace.
        tiklar::ExplanationTrace trace;
        CTrace traced(trace);
        tiklar::NewTask(s, random, &traced);
        for (std::size_t lang = 0; lang < tiklar::kLanguageCount; ++lang) {
            // Assertions end the test at the first difference, and this note then tells which
            // draw, kind, variant and language it was.
            SCOPED_TRACE("draw " + std::to_string(draw) + ", kind " + std::to_string(s.kind) +
                         ", variant " + std::to_string(s.variant) + ", language " +
                         std::to_string(lang));
            const std::optional<Explanation> e = trace.Explain(s, lang);
            ASSERT_TRUE(e);
            // The result worked out by the explanation must be the answer the trainer expects, in
            // the same format. The check after it wants that answer at the end of a line of the
            // full text.
            ASSERT_EQ(tiklar::FormatAnswer(e->finalC), s.expectedAnswer);
            ASSERT_NE(ExplanationText(*e, ExplanationForm::Full).find(s.expectedAnswer + '\n'),
                      std::string::npos);
            const std::vector<tiklar::ExplanationStep> steps = tiklar::ExplanationSteps(*e);
            const RowsOfStep rowsOf{*e, s, lang};
            // A two-array task has no passes to compare. Each i for which the sign test holds adds
            // 1, so the result is the start plus heldCount: with c = 5 and four such i it is 9.
            if (tiklar::IsTwoArray(s)) {
                ASSERT_TRUE(e->twoArray);
                ASSERT_EQ(e->finalC, e->startC + e->twoArray->heldCount);
                ASSERT_EQ(steps.size(), 4u);
                ASSERT_EQ(steps.back().cAfter, e->finalC);
                // The braces build a list of one row, so this also checks that the step highlights
                // nothing else.
                ASSERT_EQ(rowsOf(steps[0]), std::vector{rowsOf.Written(tiklar::FillRow)});
                ASSERT_EQ(rowsOf(steps[1]), std::vector{rowsOf.Written(tiklar::DifferenceRow)});
                ASSERT_EQ(rowsOf(steps[2]), std::vector{rowsOf.Written(tiklar::SignConditionRow)});
                continue;
            }
            const tiklar::LoopBounds bounds = tiklar::PairLoopBounds(s);
            // One pass for each value of the loop variable, both ends included: bounds 1 and 8
            // give 8 passes. From here on n is the position of a pass in the explanation, the
            // steps and the trace alike, while i is bounds.first + n.
            ASSERT_EQ(e->passes.size(), static_cast<std::size_t>(bounds.last - bounds.first + 1));
            for (std::size_t n = 0; n < e->passes.size(); ++n) {
                const tiklar::ExplainedPass& pass = e->passes[n];
                ASSERT_EQ(pass.i, bounds.first + static_cast<int>(n));
                ASSERT_EQ(pass.cAfter, traced.c[n]) << "pass " << pass.i;
                // Recalculates the condition from the numbers printed for the pass, so the values
                // a pupil reads must lead to the verdict beside them. A right verdict with wrong
                // numbers, or numbers that cannot be read, fails here.
                ASSERT_EQ(ConditionReader(pass.values).Holds(), pass.held)
                    << "pass " << pass.i << ": " << pass.values;
                // The steps are made from the explanation, so they are checked against the trace
                // separately: a pass may be right and its step still wrong.
                ASSERT_EQ(steps[n].cAfter, traced.c[n]) << "step " << n;
                ASSERT_EQ(steps[n].held, traced.held[n]) << "step " << n;
                const std::vector<std::string> rows = rowsOf(steps[n]);
                ASSERT_FALSE(rows.empty());
                ASSERT_EQ(rows[0], rowsOf.Written(tiklar::ConditionRow)) << "step " << n;
                // A condition that holds highlights five rows: the condition, the change of c and
                // the three assignments of the exchange. The rows that only open or close a block
                // are not counted. When it fails, the condition stands alone.
                ASSERT_EQ(rows.size(), pass.held ? 5u : 1u) << "step " << n;
            }
        }
    }
}

} // namespace
