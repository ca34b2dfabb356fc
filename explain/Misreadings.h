#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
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
// The codes are stable (the class server stores them, its API lists them).
// The misreadings are listed in the order of precedence: where several give
// the same number all are found, and the earlier in this list is shown first.
// The changes of the whole run come first, the ones about what changes the
// array before the ones about how the condition or the action is read; the
// loop's bounds after them; last the partial runs (stopped early, one addition
// missed or doubled), which give some number in almost every task. Each one's
// code, name and reading are one row of the catalogue in Misreadings.cpp.
//
// A misreading whose run would read outside the array (A[lowBound..highBound],
// or A[1..count] of a two-array fragment) cannot happen in that task and is
// skipped; one that gives the right answer is never a diagnosis.
enum class Misreading : uint8_t {
    NoExchange,
    ExchangeFirst,
    OtherEnd,
    RelationReversed,
    NonStrict,
    OtherPair,
    DifferenceReversedBoth,
    DifferenceReversedCondition,
    DifferenceReversedAction,
    MZero,
    StartZero,
    IForElement,
    ElementForI,
    CountOnly,
    IndexBase,
    LoopShortStart,
    LoopShortEnd,
    LoopLongStart,
    LoopLongEnd,
    StoppedAtFalse,
    StoppedEarly,
    OneMissed,
    OneDoubled,
};
inline constexpr std::size_t kMisreadingCount = 23;

// Every misreading, in the order of precedence.
std::span<const Misreading> AllMisreadings();

// The code stored and sent for a misreading ("no-exchange").
std::string_view CodeOf(Misreading m);

// Its short Russian name for the teacher («не учтено, что обмен меняет массив»).
std::string_view TeacherNameOf(Misreading m);

// The misreading of a code; none for a code this program does not know.
std::optional<Misreading> MisreadingOfCode(std::string_view code);

// The teacher's name of a code; empty for a code this program does not know.
std::string_view MisreadingName(std::string_view code);

// The place of a code in the order of precedence; kMisreadingCount for a code
// this program does not know.
std::size_t PrecedenceOf(std::string_view code);

struct Diagnosis {
    Misreading misreading{};
    std::string_view code; // CodeOf(misreading)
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

// The misreadings that Misreadings gives, each once, in the same order, without
// their sentences: what the aimed draw asks of every task it draws.
std::vector<Misreading> MisreadingsAtStake(const TaskState& start);

// The answer as a whole number, from its normalised text (" 60", "-3"); none for
// a fraction (" 7,5") or a number out of any c's range.
std::optional<int> WholeAnswer(std::string_view normalised);

// The task as it was before its fragment ran: the state the run left with c and
// A put back to the start values its explanation keeps.
TaskState StartOf(const TaskState& ran, const Explanation& e);

} // namespace tiklar
