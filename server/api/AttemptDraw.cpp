/*
 * Draws the tasks of an attempt again from its seed, language and aim, so that the task list, the
 * diagnosis of one answer and the steps of one task all start from the same variant. Tasks come
 * one after another, so reaching a given number means drawing those before it. DrawEach runs that
 * loop for the list and the steps; the diagnosis has a shorter loop of its own, which builds no
 * texts for the tasks it passes. The diagnosis and the steps check the redrawn task against the
 * stored one and come back empty when they differ.
 */
#include "AttemptDraw.h"

#include <optional>

#include "AimText.h"
#include "ApiFields.h"
#include "DiagnosisText.h"
#include "Explanation.h"
#include "ExplanationText.h"
#include "Misreadings.h"
#include "StepFrameJson.h"
#include "VariantDraw.h"

#include <algorithm>

namespace tiklar {

namespace {

// The trainer ends every line with CR, the last one too; the pages join lines.
std::string PageLines(const std::string& taskText) {
    std::string text = PageText(taskText);
    // Only one newline goes, so a text that ends in blank lines keeps the rest. The test for empty
    // comes first because back() needs at least one character.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Draws the attempt's tasks one after another, each with its explanation and
// the state its run left.
// The draw of the attempt's variant: the ordinary one, or one aimed by the
// weights its text gives; an aim that cannot be read draws the ordinary one.
VariantDraw AttemptVariant(uint64_t seed, uint8_t langIndex, const std::string& aim) {
    if (aim.empty())
        return VariantDraw(seed, langIndex);
    const std::optional<DrawWeights> weights = ReadAimText(aim);
    return weights ? VariantDraw(seed, langIndex, AimedTaskDraw(*weights))
                   : VariantDraw(seed, langIndex);
}

// The codes of the misreadings that would change the task's answer, each once.
std::vector<std::string> AtStake(const TaskState& ran, const Explanation& e) {
    std::vector<std::string> codes;
    for (const Diagnosis& one : Misreadings(StartOf(ran, e))) {
        const std::string code(one.code);
        // The linear search keeps the codes in the order Misreadings gave them, which a sorted set
        // would lose.
        if (std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(code);
    }
    return codes;
}

// Calls take with the number, the state, the finished task and its explanation, for numbers 1 to
// count; a count below 1 draws nothing. The explanation lives only until take returns.
template <typename Take>
void DrawEach(uint64_t seed, int lang, int count, const std::string& aim, Take take) {
    const auto langIndex = static_cast<uint8_t>(lang);
    VariantDraw draw = AttemptVariant(seed, langIndex, aim);
    ExplanationTrace trace;
    draw.StartVariant();
    for (int number = 1; number <= count; ++number) {
        const TaskState& s = draw.NextTask(&trace);
        DrawnTask task;
        task.text = PageLines(s.taskText);
        task.listingRows = s.rowCount[langIndex] - 1;
        task.expected = s.expectedAnswer;
        task.fragment = {s.kind, s.variant, s.action};
        // Without an explanation the task is still handed on, with its explanation text and its
        // list of codes left empty.
        const std::optional<Explanation> e = trace.Explain(s, langIndex);
        if (e) {
            task.explanation = ExplanationText(*e, ExplanationForm::Full);
            task.atStake = AtStake(s, *e);
        }
        take(number, s, std::move(task), e);
    }
}

} // namespace

std::vector<DrawnTask> DrawAttemptTasks(uint64_t seed, int lang, int count,
                                        const std::string& aim) {
    std::vector<DrawnTask> tasks;
    DrawEach(seed, lang, count, aim,
             [&](int, const TaskState&, DrawnTask task, const std::optional<Explanation>&) {
                 tasks.push_back(std::move(task));
             });
    return tasks;
}

AttemptDiagnosis DiagnoseAttemptAnswer(uint64_t seed, int lang, int number,
                                       const std::string& expected, const std::string& answer,
                                       const std::string& aim) {
    // A number below 1 would skip the loop below and leave s null.
    if (answer == expected || number < 1)
        return {};
    const auto langIndex = static_cast<uint8_t>(lang);
    VariantDraw draw = AttemptVariant(seed, langIndex, aim);
    ExplanationTrace trace;
    draw.StartVariant();
    const TaskState* s = nullptr;
    for (int drawn = 1; drawn <= number; ++drawn) {
        trace = ExplanationTrace();
        s = &draw.NextTask(&trace);
    }
    // Only the answers are compared, since the caller passes no task text.
    if (s->expectedAnswer != expected)
        return {};
    const std::optional<Explanation> e = trace.Explain(*s, langIndex);
    if (!e)
        return {};
    const AnswerDiagnosis found = DiagnoseAnswer(*s, *e, answer);
    AttemptDiagnosis d;
    for (const Diagnosis& one : found.found)
        d.codes.emplace_back(one.code);
    d.text = PageText(found.lines);
    // Strips all trailing newlines, where PageLines strips just one.
    while (!d.text.empty() && d.text.back() == '\n')
        d.text.pop_back();
    return d;
}

std::string AttemptTaskSteps(uint64_t seed, int lang, int number, const DrawnTask& stored,
                             const std::string& answer, const std::string& aim) {
    std::string steps;
    DrawEach(seed, lang, number, aim,
             [&](int drawn, const TaskState& s, const DrawnTask& task,
                 const std::optional<Explanation>& e) {
                 // DrawEach cannot be stopped early, so the callback passes over the earlier
                 // tasks; the wanted one is the last, because number is also the count.
                 if (drawn != number || !e || task.text != stored.text ||
                     task.explanation != stored.explanation)
                     return;
                 // No answer gives an empty diagnosis, and StepsJson then gets a null pointer
                 // instead of a misreading.
                 const AnswerDiagnosis diagnosis =
                     answer.empty() ? AnswerDiagnosis{} : DiagnoseAnswer(s, *e, answer);
                 steps =
                     StepsJson(*e, diagnosis.found.empty() ? nullptr : &diagnosis.found.front());
             });
    return steps;
}

} // namespace tiklar
