/*
 * Draws the tasks of one attempt from a seed and copies each into a DrawnTask with its page text,
 * answer and explanation. The same seed, language and count repeat the same tasks.
 */
#include "AttemptDraw.h"

#include <optional>

#include "ApiFields.h"
#include "Explanation.h"
#include "ExplanationText.h"
#include "VariantDraw.h"

namespace tiklar {

namespace {

// The trainer ends every line with CR, the last one too; the pages join lines.
std::string PageLines(const std::string& taskText) {
    std::string text = PageText(taskText);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

} // namespace

std::vector<DrawnTask> DrawAttemptTasks(uint64_t seed, int lang, int count) {
    const auto langIndex = static_cast<uint8_t>(lang);
    VariantDraw draw(seed, langIndex);
    ExplanationTrace trace;
    std::vector<DrawnTask> tasks;
    draw.StartVariant();
    for (int number = 1; number <= count; ++number) {
        // s refers to the state inside draw, which the next NextTask overwrites, so everything
        // needed is copied within this pass.
        const TaskState& s = draw.NextTask(&trace);
        DrawnTask task;
        task.text = PageLines(s.taskText);
        // Row 1 holds the language name and is not counted.
        task.listingRows = s.rowCount[langIndex] - 1;
        task.expected = s.expectedAnswer;
        task.fragment = {s.kind, s.variant, s.action};
        // Must run before the next draw refills the trace.
        const std::optional<Explanation> e = trace.Explain(s, langIndex);
        if (e)
            task.explanation = ExplanationText(*e, ExplanationForm::Full);
        tasks.push_back(std::move(task));
    }
    return tasks;
}

} // namespace tiklar
