#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Explanation.h"
#include "TaskState.h"

namespace tiklar {

// «Где ошибка»: the common misreadings of a fragment, each run on the task's own
// catalogue entry and start values as a student who reads the program that way
// would run it, and the ones that give exactly the student's wrong answer.
//
// The codes are stable (the class server stores them, its API lists them) and
// are listed here in the order of precedence: where several misreadings give
// the same number all are found, and the earlier in this list is shown first.
// The changes of the whole run come first, the ones about what changes the
// array before the ones about how the condition or the action is read; the
// loop's bounds after them; last the partial runs (stopped early, one addition
// missed or doubled), which give some number in almost every task.
//
//   no-exchange               the exchange is ignored: every condition on the start array
//   exchange-first            the exchange done before the action, which then adds values
//                             after it
//   other-end                 the end element taken from the other end of the array
//   relation-reversed         < read as > and back (the opposite sign counted in a
//                             two-array fragment)
//   non-strict                a strict comparison taken for a non-strict one (B[i] = 0
//                             counted in a two-array fragment)
//   other-pair                the pair read the other way: A[i + 1] for A[i - 1] and back,
//                             the loop bounds to match
//   difference-reversed-both  a difference subtracted the other way round in the condition
//                             and in the action
//   difference-reversed-condition  ... in the condition only
//   difference-reversed-action     ... in the action only
//   m-zero                    m taken as 0
//   start-zero                the start value of c forgotten: c counted from 0
//   i-for-element             i added where the element was meant
//   element-for-i             the element A[i] added where i was meant
//   count-only                1 added where an element, a difference or i was meant
//   index-base                the array indexed from 0 instead of 1, or from 1 instead of 0
//   loop-short-start          the loop's first pass left out
//   loop-short-end            the loop's last pass left out
//   loop-long-start           one pass more before the first
//   loop-long-end             one pass more after the last
//   stopped-at-false          stopped at the first pass where the condition fails
//   stopped-early             stopped after some pass: c as that pass left it
//   one-missed                the right total less the amount of one pass
//   one-doubled               the right total plus the amount of one pass
//
// A misreading whose run would read outside the array (A[lowBound..highBound],
// or A[1..count] of a two-array fragment) cannot happen in that task and is
// skipped; one that gives the right answer is never a diagnosis.
inline constexpr std::string_view kMisreadingCodes[] = {
    "no-exchange",
    "exchange-first",
    "other-end",
    "relation-reversed",
    "non-strict",
    "other-pair",
    "difference-reversed-both",
    "difference-reversed-condition",
    "difference-reversed-action",
    "m-zero",
    "start-zero",
    "i-for-element",
    "element-for-i",
    "count-only",
    "index-base",
    "loop-short-start",
    "loop-short-end",
    "loop-long-start",
    "loop-long-end",
    "stopped-at-false",
    "stopped-early",
    "one-missed",
    "one-doubled",
};

// Each code's short Russian name for the teacher, in the same order.
inline constexpr std::string_view kMisreadingNames[] = {
    "не учтено, что обмен меняет массив",
    "обмен сделан до изменения c",
    "взят элемент с другого конца массива",
    "взят не тот сосед",
    "сравнение прочитано наоборот",
    "строгое сравнение принято за нестрогое",
    "разность вычтена наоборот в условии и в c",
    "разность в условии вычтена наоборот",
    "разность, прибавляемая к c, вычтена наоборот",
    "m принято равным 0",
    "забыто начальное значение c",
    "прибавлялось i вместо элемента",
    "прибавлялся элемент вместо i",
    "прибавлялось по 1",
    "индексы массива не с того числа",
    "пропущен первый проход цикла",
    "пропущен последний проход цикла",
    "лишний проход в начале цикла",
    "лишний проход в конце цикла",
    "остановка на первом невыполненном условии",
    "цикл остановлен раньше времени",
    "пропущено одно изменение c",
    "одно изменение c учтено дважды",
};
static_assert(std::size(kMisreadingNames) == std::size(kMisreadingCodes));

// The name of a code; empty for a code this program does not know.
inline std::string_view MisreadingName(std::string_view code) {
    for (std::size_t n = 0; n < std::size(kMisreadingCodes); ++n)
        if (kMisreadingCodes[n] == code)
            return kMisreadingNames[n];
    return {};
}

struct Diagnosis {
    std::string_view code; // one of kMisreadingCodes
    // A short sentence for the student with the task's own values: «Вы не учли,
    // что после обмена массив меняется: при i = 5 сравниваются уже A[4] = 13 и
    // A[5] = 9». UTF-8; always starts with «Вы».
    std::string text;
    int c = 0; // the final c of the misreading's run
    // The step of ExplanationSteps where the misreading's run first leaves the
    // right one, and c after that step in each of them.
    std::size_t pass = 0;
    int rightC = 0;
    int misreadC = 0;
};

// Every misreading that can happen in the task and gives a wrong answer, in
// the order of precedence, one per code and number (stopped-early and the
// missed or doubled addition can give several numbers). `start` holds the
// drawn parameters and the start values of c and A, as before the fragment ran.
std::vector<Diagnosis> Misreadings(const TaskState& start);

// The misreadings that give exactly `answer`, one per code, the most specific
// first; empty for the right answer and for one that no misreading gives.
std::vector<Diagnosis> Diagnose(const TaskState& start, int answer);

// The answer as a whole number, from its normalised text (" 60", "-3"); none for
// a fraction (" 7,5") or a number out of any c's range.
std::optional<int> WholeAnswer(std::string_view normalised);

// The task as it was before its fragment ran: the state the run left with c and
// A put back to the start values its explanation keeps.
TaskState StartOf(const TaskState& ran, const Explanation& e);

} // namespace tiklar
