#pragma once

#include <memory>
#include <optional>
#include <string>

#include "AimedDraw.h"
#include "AnswerJudgement.h"
#include "AnswerReading.h"
#include "DiagnosisText.h"
#include "Explanation.h"
#include "RandomSource.h"
#include "SheetRandom.h"
#include "StepSession.h"
#include "TaskEntryText.h"
#include "TaskState.h"

namespace tiklar {

// What the page learns from one click of «Проверить».
struct WebCheck {
    using Outcome = AnswerJudgement::Outcome;
    Outcome outcome = Outcome::Empty;
    std::string title;   // of the box to show
    std::string text;    // lines separated by CR
    std::string logLine; // the results-log line when the answer was checked, UTF-8
};

// The page's counterpart of the main window: it owns the one TaskState and
// runs the engine in the window's order, while the page only shows the
// texts and sets the controls. Times come from the browser, formatted there.
class WebTrainer {
public:
    // A task per call of NewTask from one sequence started with seed, as
    // tiklar-sheet --seed draws them. A seed tiklar-sheet refuses changes
    // nothing and gives its message; empty when taken.
    std::string SeedSequence(const std::string& seed);

    void SetLanguage(int langIndex);
    // Draws, renders, runs; returns taskText (lines ended by CR). With weights
    // the draw is aimed by them.
    std::string NewTask(const DrawWeights* weights = nullptr);
    // The last rows of taskText that are the listing, shown unwrapped.
    int ListingRowCount() const;

    WebCheck Check(const std::string& typed, const NumberConventions& conventions,
                   const std::string& date, const std::string& time);
    // The explanation of the task last checked, with the user's answer; empty
    // when it cannot be built.
    std::string ExplanationText() const;
    // The same explanation step by step, as the explanation window shows it:
    // its listing here, its steps in Steps(), from the first; none when it
    // cannot be built.
    const std::optional<Explanation>& Explained();
    StepSession& Steps() { return steps_; }
    // The misreadings that give answerText, read as the last check read its
    // answer, most specific first; none for the right answer and for a text
    // that is not a number.
    std::vector<Diagnosis> Diagnose(const std::string& answerText) const;
    // The diagnosis of the answer last checked, shown at the top of the
    // explanation; empty for a right one.
    const AnswerDiagnosis& Diagnosed() const;

    std::string TaskEntry(EntryForm form, bool withAnswer);
    // The history line of the answer last checked, typed as given and
    // checked at time (seconds since 1970, UTC); empty unless it was a number.
    std::string HistoryLine(const std::string& typed, int64_t time);
    const TaskState& Task() const { return s_; }

private:
    // The explanation of the task in its language, built once for every call
    // that needs it until the task or its language changes.
    const std::optional<Explanation>& Explanation_() const;
    void Forget();

    TaskState s_;
    TimeSeededRandom timeRandom_;
    std::unique_ptr<SheetRandom> sequence_;
    ExplanationTrace trace_;
    std::optional<bool> checkedRight_;
    NumberConventions conventions_{",", " ", "-", "+"};
    mutable std::optional<std::optional<Explanation>> explained_;
    // The diagnosis of the answer last checked, once asked for.
    mutable std::optional<AnswerDiagnosis> diagnosed_;
    StepSession steps_;
};

} // namespace tiklar
