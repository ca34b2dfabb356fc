#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "CountingSeedRandom.h"
#include "DiagnosisText.h"
#include "Explanation.h"
#include "ExplanationSteps.h"
#include "Misreadings.h"
#include "NewTask.h"
#include "RandomSource.h"
#include "RunFragment.h"
#include "WorkedTasks.h"

namespace {

using tiklar::Diagnose;
using tiklar::Diagnosis;
using tiklar::Misreadings;
using tiklar::TaskState;
using tiklar::testing::MakeTask;
using tiklar::testing::TaskParams;

// Kind 6 with two arrays: A[i] = i * i, B[i] = A[i] - 30 < 0 for i = 1 to 5.
const TaskParams kSquaresBelowK{.kind = 6, .variant = 6, .side = 0, .c = 30, .k = 30, .count = 40};
// A[i] = 3 * i, B[i] = A[i] - 90 > 0 for i = 31 to 100; B[30] = 0.
const TaskParams kMultiplesAboveK{
    .kind = 6, .variant = 7, .side = 1, .m = 3, .k = 90, .count = 100};
// Kind 2 backward, (A[i - 1] - A[i]) < m = 3, adding A[i] - A[i - 1]: at i = 2
// the condition fails (6 < 3), so c does not change there.
const TaskParams kDifferenceAgainstM{.kind = 2,
                                     .variant = 4,
                                     .action = 2,
                                     .highBound = 9,
                                     .m = 3,
                                     .values = {13, 7, 10, 11, 5, 6, 11, 5, 8}};
// Kind 5 forward against m = 3, adding A[i]: A[2] = 4 is read at i = 1 as it
// was at the start; only A[1], moved by the exchange at i = 0, has changed.
const TaskParams kForwardAgainstM{.kind = 5,
                                  .variant = 1,
                                  .action = 1,
                                  .lowBound = 0,
                                  .highBound = 9,
                                  .c = 10,
                                  .m = 3,
                                  .values = {5, 14, 4, 12, 9, -2, 7, 12, -5, 1}};

struct Expected {
    const char* task;
    TaskParams params;
    std::string_view code;
    int c;
    std::size_t pass;
    const char* text; // the sentence, or nullptr where only the number is checked here
};

// Worked out by hand from the listings of the worked tasks.
const Expected kExpected[] = {
    // Kind 3 backward, A[i - 1] > A[i], c = 2 + the passes that held: 8.
    {"backward", tiklar::testing::BackwardPair(), "no-exchange", 6, 6,
     "Вы не учли, что после обмена массив меняется: при i = 7 в условии уже A[6] = 9."},
    {"backward", tiklar::testing::BackwardPair(), "relation-reversed", 10, 0,
     "Вы прочитали сравнение наоборот: в условии «больше», а не «меньше»: при i = 1: -3 больше "
     "4? нет."},
    {"backward", tiklar::testing::BackwardPair(), "other-pair", 10, 0, nullptr},
    {"backward", tiklar::testing::BackwardPair(), "non-strict", 9, 1,
     "Вы посчитали условие выполненным и при равенстве, а «больше» — строгое сравнение: при i = "
     "2 обе части равны 4, и условие не выполняется."},
    {"backward", tiklar::testing::BackwardPair(), "start-zero", 6, 0,
     "Вы начали счёт с нуля, а до цикла c = 2."},
    {"backward", tiklar::testing::BackwardPair(), "loop-short-end", 7, 8, nullptr},
    {"backward", tiklar::testing::BackwardPair(), "stopped-early", 4, 5,
     "Вы остановились раньше времени: c = 4 получается после прохода i = 4, но цикл идёт до i = "
     "9, и при i = 6 значение c меняется снова."},
    {"backward", tiklar::testing::BackwardPair(), "stopped-at-false", 2, 0, nullptr},
    // The same adding the earlier element: 2 + 4 + 4 + 9 + 9 + 9 + 9 = 46.
    {"backward adding A[i - 1]", tiklar::testing::BackwardPair(1), "exchange-first", 6, 2,
     "Вы сначала поменяли элементы местами, а потом изменили c, а в программе c меняется до "
     "обмена: при i = 3 значение c увеличивается на 4, а не на 1."},
    {"backward adding A[i - 1]", tiklar::testing::BackwardPair(1), "i-for-element", 39, 2,
     "Вы прибавляли к c номер i вместо элемента массива: при i = 3 прибавляется A[2] = 4, а не "
     "3."},
    {"backward adding A[i - 1]", tiklar::testing::BackwardPair(1), "count-only", 8, 2, nullptr},
    {"backward adding A[i - 1]", tiklar::testing::BackwardPair(1), "one-missed", 37, 5,
     "Вы пропустили одно изменение c: при i = 6 значение c меняется с 10 на 19."},
    // Kind 6 against A[1], adding A[i] - A[i - 1]: 10 - 6 - 10 = -6.
    {"end element", tiklar::testing::kEndElement, "no-exchange", -16, 3,
     "Вы не учли, что после обмена массив меняется: при i = 5 в условии уже A[1] = -2."},
    {"end element", tiklar::testing::kEndElement, "exchange-first", 9, 0, nullptr},
    {"end element", tiklar::testing::kEndElement, "difference-reversed-action", 26, 0,
     "Вы вычли наоборот в том, что прибавляется к c: при i = 2 прибавляется A[2] - A[1] = -2 - 4 "
     "= -6."},
    {"end element", tiklar::testing::kEndElement, "start-zero", -16, 0, nullptr},
    {"end element", tiklar::testing::kEndElement, "loop-short-start", -4, 0,
     "Вы пропустили первый проход цикла: он начинается с i = 2."},
    {"end element", tiklar::testing::kEndElement, "one-doubled", -16, 5, nullptr},
    // Kind 5 forward, A[i + 1] > m = 2, adding A[i + 1]: -4 + 3 + 3 + 8 + 11 = 21.
    {"against m", tiklar::testing::kForwardPairWithM, "m-zero", 24, 5,
     "Вы взяли m равным 0, а в программе m = 2."},
    {"against m", tiklar::testing::kForwardPairWithM, "start-zero", 25, 0, nullptr},
    {"against m", tiklar::testing::kForwardPairWithM, "non-strict", 23, 7, nullptr},
    // Kind 4 forward, (A[i + 1] - A[i]) < i, adding i: 0 + 1 + ... + 9 = 45.
    {"difference", tiklar::testing::kDifferenceAgainstI, "difference-reversed-condition", 44, 0,
     "Вы вычли в условии наоборот: при i = 0 в условии A[1] - A[0] = 8 - 3 = 5, и условие не "
     "выполняется."},
    {"difference", tiklar::testing::kDifferenceAgainstI, "element-for-i", 72, 1,
     "Вы прибавляли к c элемент A[i] вместо самого i: при i = 1 прибавляется 1, а не A[1] = 8."},
    {"difference", tiklar::testing::kDifferenceAgainstI, "loop-short-end", 36, 9, nullptr},
    // Two arrays: 30 + 5 = 35; 0 + 70 = 70. Their steps: the fill, the
    // differences, the sign test, the count.
    {"squares", kSquaresBelowK, "relation-reversed", 65, 3,
     "Вы посчитали элементы с другим знаком: считаются те i, где B[i] меньше 0, а не больше 0."},
    {"squares", kSquaresBelowK, "start-zero", 5, 3, nullptr},
    {"squares", kSquaresBelowK, "stopped-early", 32, 3, nullptr},
    {"multiples", kMultiplesAboveK, "non-strict", 71, 3,
     "Вы посчитали и B[i] = 0, а сравнение «больше» строгое: при i = 30 B[30] = 0, и c не "
     "меняется."},
    {"multiples", kMultiplesAboveK, "relation-reversed", 29, 3, nullptr},
    {"multiples", kMultiplesAboveK, "m-zero", 0, 0, nullptr},
    {"difference against m", kDifferenceAgainstM, "difference-reversed-both", 41, 0,
     "Вы вычитали наоборот и в условии, и в том, что прибавляется к c: при i = 2 в условии "
     "A[1] - A[2] = 13 - 7 = 6, условие не выполняется, и c не меняется."},
    {"forward against m", kForwardAgainstM, "no-exchange", 50, 1,
     "Вы не учли, что после обмена массив меняется: при i = 1 к c прибавляется уже A[1] = 5."},
    {"multiples", kMultiplesAboveK, "loop-short-end", 69, 3,
     "Вы не сделали последний проход цикла: он идёт до i = 100 включительно."},
};

// The sentences keep "i = 8" on one line with no-break spaces around "=";
// the expected texts here are written with plain ones.
std::string Unbroken(std::string text) {
    for (std::size_t at = 0; (at = text.find(" = ", at)) != std::string::npos;)
        text.replace(at, 3, "\u00A0=\u00A0");
    return text;
}

const Diagnosis* Find(const std::vector<Diagnosis>& found, std::string_view code) {
    const auto it = std::find_if(found.begin(), found.end(),
                                 [&](const Diagnosis& d) { return d.code == code; });
    return it == found.end() ? nullptr : &*it;
}

TEST(Misreadings, GiveTheNumbersAndSentencesWorkedOutByHand) {
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(std::string(e.task) + ": " + std::string(e.code));
        const std::vector<Diagnosis> found = Diagnose(MakeTask(e.params), e.c);
        const Diagnosis* d = Find(found, e.code);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->c, e.c);
        EXPECT_EQ(d->pass, e.pass);
        if (e.text) {
            EXPECT_EQ(d->text, Unbroken(e.text));
        }
    }
}

TEST(Misreadings, TheMostSpecificComesFirstAndEachCodeOnce) {
    // 6 in the backward task: the array not changed, c started from 0 and
    // stopped after i = 7 all give it.
    const std::vector<Diagnosis> found = Diagnose(MakeTask(tiklar::testing::BackwardPair()), 6);
    std::vector<std::string_view> codes;
    for (const Diagnosis& d : found)
        codes.push_back(d.code);
    EXPECT_EQ(codes, (std::vector<std::string_view>{"no-exchange", "start-zero", "stopped-early"}));
    EXPECT_EQ(tiklar::DiagnosisLines(" 6", found),
              Unbroken("Ваш ответ 6 получается, если вы не учли, что после обмена массив меняется: "
                       "при i = 7 в условии уже A[6] = 9.\n"
                       "Или, если вы начали счёт с нуля, а до цикла c = 2.\n"
                       "Или, если вы остановились раньше времени: c = 6 получается после прохода "
                       "i = 7, но цикл идёт до i = 9, и при i = 8 значение c меняется снова.\n"));
    EXPECT_EQ(tiklar::DiagnosisLines(" 500", {}), std::string(tiklar::kNoMisreading) + "\n");
}

TEST(Misreadings, ARunThatWouldReadOutsideTheArrayIsSkipped) {
    // Reading a pass further, or the array from the other base, reads A[-1],
    // A[10] or A[11] in every pair fragment: never a diagnosis. The end
    // element's loop a pass longer at the start still reads inside A when it
    // adds 1; B of a two-array fragment has no element 0 or count + 1.
    struct Edge {
        const char* name;
        TaskParams params;
        std::vector<std::string_view> never;
        std::vector<std::string_view> found;
    };
    // A[i] = A[1] adding 1: at i = 1 the element equals itself.
    TaskParams endAddingOne = tiklar::testing::kEndElement;
    endAddingOne.variant = 4;
    endAddingOne.action = 0;
    const Edge edges[] = {
        {"A from 0 to 9",
         tiklar::testing::BackwardPair(),
         {"index-base", "loop-long-start", "loop-long-end"},
         {}},
        {"A from 0 to 10",
         tiklar::testing::kDifferenceAgainstI,
         {"index-base", "loop-long-start", "loop-long-end"},
         {}},
        {"A from 1 to 10, end element",
         endAddingOne,
         {"index-base", "loop-long-end"},
         {"loop-long-start"}},
        {"two arrays of 20",
         {.kind = 6, .variant = 6, .side = 1, .c = 10, .k = 19, .count = 20},
         {"loop-long-start", "loop-long-end", "index-base"},
         {"loop-short-end"}},
        {"two arrays of 100", kMultiplesAboveK, {"loop-long-start", "loop-long-end"}, {}},
    };
    for (const Edge& edge : edges) {
        SCOPED_TRACE(edge.name);
        const std::vector<Diagnosis> all = Misreadings(MakeTask(edge.params));
        for (std::string_view code : edge.never)
            EXPECT_EQ(Find(all, code), nullptr) << code;
        for (std::string_view code : edge.found)
            EXPECT_NE(Find(all, code), nullptr) << code;
    }
}

TEST(Misreadings, AWrongAnswerIsReadAsAWholeNumberOnly) {
    EXPECT_EQ(tiklar::WholeAnswer(" 60"), 60);
    EXPECT_EQ(tiklar::WholeAnswer("-3"), -3);
    EXPECT_EQ(tiklar::WholeAnswer(" 7,5"), std::nullopt);
    EXPECT_EQ(tiklar::WholeAnswer(" 99999999999999999999"), std::nullopt);
    EXPECT_EQ(tiklar::WholeAnswer(""), std::nullopt);
}

using tiklar::testing::CountingSeedRandom;

// Draws first + 1 to last: every number a misreading gives is diagnosed with
// its code, at a step the explanation has, and the right answer never; an
// answer 1000 away from all of them is not diagnosed either.
void Sweep(uint64_t first, uint64_t last) {
    CountingSeedRandom random(first);
    TaskState s;
    for (uint64_t draw = first; draw < last; ++draw) {
        tiklar::ExplanationTrace trace;
        tiklar::NewTask(s, random, &trace);
        const std::optional<tiklar::Explanation> e = trace.Explain(s, 0);
        ASSERT_TRUE(e);
        const TaskState start = tiklar::StartOf(s, *e);
        TaskState again = start;
        tiklar::RunFragment(again);
        ASSERT_EQ(again.c, s.c) << "draw " << draw;

        const std::vector<tiklar::ExplanationStep> steps = tiklar::ExplanationSteps(*e);
        const std::vector<Diagnosis> all = Misreadings(start);
        int farthest = s.c;
        // Diagnosed once per number: a two-array fragment stopped early gives
        // up to a hundred of them.
        std::map<int, std::vector<Diagnosis>> byNumber;
        for (const Diagnosis& d : all) {
            SCOPED_TRACE("draw " + std::to_string(draw) + ", " + std::string(d.code));
            ASSERT_NE(d.c, s.c);
            if (!byNumber.contains(d.c))
                byNumber[d.c] = Diagnose(start, d.c);
            ASSERT_NE(Find(byNumber[d.c], d.code), nullptr);
            ASSERT_LT(d.pass, steps.size());
            ASSERT_EQ(d.rightC, steps[d.pass].cAfter);
            ASSERT_TRUE(d.text.starts_with("Вы ")) << d.text;
            farthest = std::max({farthest, d.c, 2 * s.c - d.c});
        }
        ASSERT_TRUE(Diagnose(start, s.c).empty()) << "draw " << draw;
        ASSERT_TRUE(Diagnose(start, farthest + 1000).empty()) << "draw " << draw;
        ASSERT_TRUE(Diagnose(start, 2 * s.c - farthest - 1000).empty()) << "draw " << draw;
    }
}

// Ten thousand draws in quarters, so that each stays short under the sanitizers
// on a busy machine.
class MisreadingSweep : public ::testing::TestWithParam<int> {};

TEST_P(MisreadingSweep, EachNumberIsDiagnosedAndTheRightAnswerNever) {
    const auto quarter = static_cast<uint64_t>(GetParam());
    Sweep(quarter * 2500, (quarter + 1) * 2500);
}

INSTANTIATE_TEST_SUITE_P(TenThousandDraws, MisreadingSweep, ::testing::Range(0, 4));

} // namespace
