/*
 * Breaks a finished Explanation into steps that can be shown one at a time, each with its
 * sentence, listing rows and state of c. A two-array explanation gives four steps: fill,
 * differences, sign test and count. Otherwise each pass becomes one step, and the passes are
 * chained: the A that one pass left is the starting A of the next, beginning with startA. The
 * wording of c's change, of exchanges and of ranges comes from the ExplanationText functions, so
 * both views read alike.
 */
#include "ExplanationSteps.h"

#include "ExplanationText.h"
#include "FragmentText.h"

namespace tiklar {

namespace {

std::string Num(int value) {
    std::string text;
    AppendNum(text, value);
    return text;
}

// before must hold A from lowBound on, as it stood ahead of this pass.
ExplanationStep PassStep(const Explanation& e, const ExplainedPass& pass,
                         const std::vector<int>& before) {
    ExplanationStep step;
    step.held = pass.held;
    // Set even when the condition fails, since "c stays the same" is also an answer to ask for.
    step.asksC = true;
    step.cBefore = pass.cBefore;
    step.cAfter = pass.cAfter;
    step.before = before;
    step.after = pass.a;
    step.compared = pass.compared;
    step.rows.push_back(e.conditionRow);
    step.i = pass.i;
    // The loop's own row stands just above the condition in every language.
    if (e.conditionRow > 0)
        step.loopRow = e.conditionRow - 1;
    step.sentence = "i = " + Num(pass.i) + ": " + pass.spoken;
    // Returning here leaves t and exchanged empty, and rows with the condition row alone.
    if (!pass.held) {
        step.sentence += "? нет — c не меняется: c = " + Num(pass.cBefore);
        return step;
    }
    step.rows.insert(step.rows.end(), e.heldRows.begin(), e.heldRows.end());
    // Read from before, because pass.a already has the exchange done. With lowBound 1 and i = 3
    // this is before[2].
    step.t = before[static_cast<std::size_t>(pass.i - e.lowBound)];
    step.sentence += "? да — c = " + ChangeOfC(pass) + ", " + ExchangeOf(e, pass);
    // For equal values ExchangeOf has already said that A does not change, so exchanged stays
    // empty though the held rows did run.
    if (pass.ExchangeChangesNothing(e.lowBound))
        return step;
    step.exchanged = {pass.exchangedFirst, pass.exchangedSecond};
    step.sentence += " меняются местами";
    return step;
}

std::vector<ExplanationStep> TwoArraySteps(const Explanation& e, const ExplainedTwoArray& two) {
    // c keeps its start value through the first three stages; the count stage overwrites cAfter.
    const auto stage = [&](std::string sentence, std::vector<std::size_t> rows) {
        ExplanationStep step;
        step.sentence = std::move(sentence);
        step.rows = std::move(rows);
        step.cBefore = e.startC;
        step.cAfter = e.startC;
        return step;
    };
    const std::string last = Num(two.count);
    std::vector<ExplanationStep> steps;
    steps.push_back(stage("Первый цикл, i от 1 до " + last + ": " + two.fill + ", " +
                              ElementOf(e, 'A', 1) + " = " + Num(two.firstA) + ", ..., " +
                              ElementOf(e, 'A', two.count) + " = " + Num(two.lastA),
                          {two.fillRow}));
    steps.push_back(stage("Второй цикл, i от 1 до " + last + ": " + two.difference + ", " +
                              ElementOf(e, 'B', 1) + " = " + Num(two.firstB) + ", ..., " +
                              ElementOf(e, 'B', two.count) + " = " + Num(two.lastB),
                          {two.differenceRow}));
    std::string ranges = HeldRangesOf(e, two);
    for (std::size_t n = 0; n < two.changes.size(); ++n)
        ranges += (n == 0 ? " — " : "; ") + SignChangeOf(e, two.changes[n]);
    ExplanationStep test = stage(std::move(ranges), {e.conditionRow});
    // The front range gives the least i as long as heldRanges is in ascending order.
    if (!two.heldRanges.empty())
        test.firstHeldI = two.heldRanges.front().first;
    test.heldCount = two.heldCount;
    steps.push_back(std::move(test));
    ExplanationStep count = stage("c увеличивается на 1 при каждом таком i: c = " + Num(e.startC) +
                                      " + " + Num(two.heldCount) + " = " + Num(e.finalC),
                                  e.heldRows);
    count.asksC = true;
    count.cAfter = e.finalC;
    steps.push_back(std::move(count));
    return steps;
}

} // namespace

std::vector<ExplanationStep> ExplanationSteps(const Explanation& e) {
    if (e.twoArray)
        return TwoArraySteps(e, *e.twoArray);
    std::vector<ExplanationStep> steps;
    // Points into e rather than copying A for each pass. The loop variable has to stay a
    // reference, or &pass.a would dangle on the next turn.
    const std::vector<int>* before = &e.startA;
    for (const ExplainedPass& pass : e.passes) {
        steps.push_back(PassStep(e, pass, *before));
        before = &pass.a;
    }
    return steps;
}

} // namespace tiklar
