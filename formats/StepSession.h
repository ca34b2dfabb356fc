#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "AnswerReading.h"
#include "Explanation.h"
#include "ExplanationSteps.h"
#include "StepCheck.h"

namespace tiklar {

// What the step view shows of the current step; the window and the page only
// lay it out. Texts are UTF-8, lines separated by CR.
struct StepFrame {
    // Rows of the listing: the condition tested, framed; the rows that ran,
    // filled; the loop's row, marked with the current i (loopMark, "i = 4").
    std::optional<std::size_t> conditionRow;
    std::vector<std::size_t> rows;
    std::optional<std::size_t> loopRow;
    std::string loopMark;
    int lowBound = 0;        // the index of the first cell
    std::vector<int> before; // empty: no cells to show
    std::vector<int> after;  // empty while the student is to answer
    std::vector<int> compared;
    std::vector<int> exchanged;
    std::string c;         // "c: было 6, стало 10"
    std::string variables; // the others the pass sets or reads: "i = 4   m = 2   t = 4"
    std::string sentence;  // empty while the student is to answer
    // At the step where the student's reading of the program leaves its run,
    // once shown: both values of c there.
    std::string parting;
    bool guessing = false;
    // What the student is asked: the condition (да / нет), the least i and
    // the count of a sign test, the new c.
    bool asksCondition = false;
    bool asksFirstI = false;
    bool asksCount = false;
    bool asksC = false;
    std::string verdict;  // what the answer to this step was told
    std::string position; // "Шаг 3 из 9"
    bool canBack = false;
    bool canNext = false;
    std::string score; // once every step is answered in «Проверь себя»
};

// The explanation step by step: which step is shown, «Проверь себя» and what
// each step was answered. A step the student is to answer first is not passed
// over. Nothing of it is written anywhere.
class StepSession {
public:
    // Shows the first step of e, in place of what was shown.
    void Show(const Explanation& e);

    int Current() const { return current_; }
    int Count() const { return static_cast<int>(steps_.size()); }
    const std::vector<ExplanationStep>& Steps() const { return steps_; }

    // The step where the student's reading leaves the program's run, with c
    // after it in the run (rightC) and in the reading (misreadC); Show forgets it.
    void MarkParting(int step, int rightC, int misreadC);

    // Towards step `to` (clamped to the steps), stopping at one to answer first.
    void GoTo(int to);
    void First() { GoTo(0); }
    void Back() { GoTo(current_ - 1); }
    void Next() { GoTo(current_ + 1); }
    void Last() { GoTo(Count() - 1); }

    bool SelfCheck() const { return selfCheck_; }
    // Every step starts unanswered when the check is turned on or off; the
    // current step stays.
    void SetSelfCheck(bool on);

    // The student's answer to the current step. When it is read, the step is
    // revealed with the verdict; otherwise the verdict's text says what to correct.
    StepVerdict Answer(const StepGuess& guess);

    StepFrame Frame() const;

private:
    bool asks(int step) const;
    bool revealed(int step) const;
    void forgetAnswers();

    std::vector<ExplanationStep> steps_;
    int lowBound_ = 0;
    std::optional<int> m_;
    int current_ = 0;
    bool selfCheck_ = false;
    std::vector<std::optional<bool>> results_;
    std::vector<std::string> verdicts_;
    struct Parting {
        int step;
        int rightC;
        int misreadC;
    };
    std::optional<Parting> parting_;
};

} // namespace tiklar
