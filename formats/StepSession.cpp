/*
 * Walks through the steps of an explanation and builds the view of the current one. Show loads the
 * steps and sizes results_ and verdicts_ to match, one slot for each step. With self-check on, a
 * step that asks something stays unrevealed until Answer stores a graded result; revealed() is the
 * one test for this that GoTo, Answer and Frame share. Frame changes nothing and derives its texts
 * and flags afresh from this state on each call.
 */
#include "StepSession.h"

#include <algorithm>
#include <cassert>

namespace tiklar {

void StepSession::Show(const Explanation& e) {
    steps_ = ExplanationSteps(e);
    lowBound_ = e.lowBound;
    m_ = e.m;
    // Comes after steps_ is replaced, because the slots are counted from it.
    forgetAnswers();
    current_ = 0;
    parting_.reset();
}

void StepSession::MarkParting(int step, int rightC, int misreadC) {
    assert(step >= 0 && step < Count());
    parting_ = Parting{step, rightC, misreadC};
}

void StepSession::forgetAnswers() {
    results_.assign(steps_.size(), std::nullopt);
    verdicts_.assign(steps_.size(), std::string());
}

// Turned on at step 5, the check leaves earlier steps unanswered too. GoTo tests only from the
// current step onwards, so the score waits until the student goes back to those that ask
// something.
void StepSession::SetSelfCheck(bool on) {
    selfCheck_ = on;
    forgetAnswers();
}

bool StepSession::asks(int step) const {
    assert(step >= 0 && step < Count());
    const ExplanationStep& s = steps_[static_cast<std::size_t>(step)];
    // Presence counts, not the value: a held of false or a firstHeldI of 0 is a question as well.
    return s.held || s.asksC || s.firstHeldI || s.heldCount;
}

bool StepSession::revealed(int step) const {
    assert(step >= 0 && step < Count());
    return !selfCheck_ || !asks(step) || results_[static_cast<std::size_t>(step)].has_value();
}

void StepSession::GoTo(int to) {
    // With no steps the upper bound below would be -1, under the lower one, which std::clamp does
    // not allow.
    if (steps_.empty())
        return;
    to = std::clamp(to, 0, Count() - 1);
    // From step 2 towards 6, with step 4 unanswered, the loop ends at 4. Going back needs no such
    // walk and is done at once.
    while (current_ < to && revealed(current_))
        ++current_;
    if (to < current_)
        current_ = to;
}

StepVerdict StepSession::Answer(const StepGuess& guess) {
    // A revealed step takes no further answer, so the first graded one stands; an answer that
    // could not be read stores nothing and may be given again.
    if (steps_.empty() || revealed(current_))
        return {};
    const auto n = static_cast<std::size_t>(current_);
    StepVerdict verdict = CheckStep(steps_[n], guess);
    if (verdict.read) {
        results_[n] = verdict.right;
        verdicts_[n] = verdict.text;
    }
    return verdict;
}

StepFrame StepSession::Frame() const {
    StepFrame frame;
    if (steps_.empty())
        return frame;
    const auto n = static_cast<std::size_t>(current_);
    const ExplanationStep& step = steps_[n];
    const bool shown = revealed(current_);
    // A step that tests the condition starts with its row; what runs after
    // it is shown once the step is.
    const bool tests = step.held || step.heldCount;
    if (tests && !step.rows.empty())
        frame.conditionRow = step.rows.front();
    // The rows that ran would give away the outcome of the test, so an unanswered test shows its
    // condition row alone. That row is left out of frame.rows.
    if (shown || !tests)
        frame.rows.assign(step.rows.begin() + (frame.conditionRow ? 1 : 0), step.rows.end());
    frame.loopRow = step.loopRow;
    if (step.i)
        frame.loopMark = "i = " + std::to_string(*step.i);
    frame.variables = frame.loopMark;
    const auto add = [&](const char* name, int value) {
        frame.variables += (frame.variables.empty() ? "" : "   ") + std::string(name) + " = " +
                           std::to_string(value);
    };
    if (m_ && step.i)
        add("m", *m_);
    if (shown && step.t)
        add("t", *step.t);
    frame.lowBound = lowBound_;
    frame.before = step.before;
    frame.compared = step.compared;
    if (shown) {
        frame.after = step.after;
        frame.exchanged = step.exchanged;
        frame.sentence = step.sentence;
        // A reading that stops, or reads a condition otherwise where that
        // changes nothing yet, parts from the run before c does.
        if (parting_ && parting_->step == current_)
            frame.parting = "Здесь ваше решение расходится с программой: " +
                            (parting_->rightC == parting_->misreadC
                                 ? "c пока у обоих " + std::to_string(parting_->rightC) +
                                       ", но дальше программа идёт не так, как ваше решение"
                                 : "в программе c = " + std::to_string(parting_->rightC) +
                                       ", а у вас c = " + std::to_string(parting_->misreadC));
    }
    const std::string before = std::to_string(step.cBefore);
    const std::string after = std::to_string(step.cAfter);
    frame.c = !shown                        ? "c до прохода: " + before
              : step.cBefore == step.cAfter ? "c = " + after + ", не меняется"
                                            : "c: было " + before + ", стало " + after;
    frame.guessing = !shown;
    frame.asksCondition = step.held.has_value();
    frame.asksFirstI = step.firstHeldI.has_value();
    frame.asksCount = step.heldCount.has_value();
    frame.asksC = step.asksC;
    frame.verdict = verdicts_[n];
    frame.position = "Шаг " + std::to_string(current_ + 1) + " из " + std::to_string(Count());
    frame.canBack = current_ > 0;
    // Agrees with GoTo, which does not move forward from an unrevealed step.
    frame.canNext = current_ + 1 < Count() && shown;

    int asked = 0;
    int right = 0;
    // Stays true when no step asks anything, hence the extra test below that asked is above zero.
    bool allAnswered = true;
    for (int k = 0; k < Count(); ++k) {
        if (!asks(k))
            continue;
        ++asked;
        const std::optional<bool>& result = results_[static_cast<std::size_t>(k)];
        allAnswered = allAnswered && result.has_value();
        right += result.value_or(false) ? 1 : 0;
    }
    if (selfCheck_ && allAnswered && asked > 0)
        frame.score = SelfCheckScore(right, asked);
    return frame;
}

} // namespace tiklar
