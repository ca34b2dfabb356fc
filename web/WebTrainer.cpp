/*
 * Keeps one task for the web page and draws, checks, explains and diagnoses it on request. NewTask
 * fills the task state and the trace, from which Explanation_ builds the explanation the first
 * time it is needed. Check stores the answer, its verdict and the number conventions; Diagnosed,
 * ExplanationText, Diagnose and HistoryLine work from what it stored. The explanation and the
 * diagnosis are cached, so whatever changes their inputs has to drop them.
 */
#include "WebTrainer.h"

#include "ExplanationText.h"
#include "GeneratorSeed.h"
#include "NewTask.h"
#include "ResultLine.h"
#include "TrainerTexts.h"

namespace tiklar {

std::string WebTrainer::SeedSequence(const std::string& seed) {
    const std::optional<uint64_t> value = ReadPlainDecimal(seed);
    if (!value)
        return SeedRefusal(seed);
    // A repeated call replaces the generator, so the sequence starts over from the given seed.
    sequence_ = std::make_unique<SheetRandom>(*value);
    return {};
}

void WebTrainer::SetLanguage(int langIndex) {
    // An index out of range or the language already set changes nothing, so the caches stay. A
    // real change keeps the checked answer; its diagnosis is rebuilt on demand.
    if (langIndex >= 0 && langIndex < kLanguageCount && langIndex != s_.langIndex) {
        s_.langIndex = static_cast<uint8_t>(langIndex);
        Forget();
    }
}

void WebTrainer::Forget() {
    explained_.reset();
    diagnosed_.reset();
}

const std::optional<Explanation>& WebTrainer::Explanation_() const {
    // The outer optional tells whether building was tried, the inner one whether it succeeded, so
    // a failure is remembered too and not tried again.
    if (!explained_)
        explained_ = trace_.Explain(s_, s_.langIndex);
    return *explained_;
}

std::string WebTrainer::NewTask(const DrawWeights* weights) {
    Forget();
    trace_ = ExplanationTrace();
    // Without a verdict ExplanationText leaves the answer out and Diagnosed stays empty until the
    // next Check.
    checkedRight_.reset();
    RandomSource& random = sequence_ ? static_cast<RandomSource&>(*sequence_) : timeRandom_;
    if (weights)
        AimedNewTask(s_, random, *weights, &trace_);
    else
        tiklar::NewTask(s_, random, &trace_);
    return s_.taskText;
}

std::string WebTrainer::HistoryLine(const std::string& typed, int64_t time) {
    // The explanation alone: the step view's place stays where it is.
    const std::optional<Explanation>& e = Explanation_();
    const std::optional<HistoryRecord> record =
        RecordOfAnswer(s_, e ? &*e : nullptr, typed, ReadAnswer(typed, conventions_), time);
    return record ? tiklar::HistoryLine(*record) : std::string();
}

int WebTrainer::ListingRowCount() const {
    return s_.rowCount[s_.langIndex] - 1;
}

WebCheck WebTrainer::Check(const std::string& typed, const NumberConventions& conventions,
                           const std::string& date, const std::string& time) {
    conventions_ = conventions;
    const AnswerJudgement judged = JudgeAnswer(ReadAnswer(typed, conventions), s_.expectedAnswer);
    // An answer that cannot be judged leaves the previous answer and verdict in place and gives no
    // log line.
    if (!judged.Judged())
        return {judged.outcome, judged.title, judged.text, {}};
    s_.userAnswer = judged.answer;
    // The explanation depends on the task and language, not on the answer, so it is kept.
    diagnosed_.reset();
    checkedRight_ = judged.IsRight();
    return {judged.outcome, judged.title, judged.text,
            ResultLineText(date, time, judged.IsRight())};
}

std::string WebTrainer::ExplanationText() const {
    const std::optional<Explanation>& e = Explanation_();
    if (!e)
        return {};
    if (!checkedRight_)
        return tiklar::ExplanationText(*e, ExplanationForm::Full);
    const CheckedAnswer answer{s_.userAnswer, *checkedRight_};
    return tiklar::ExplanationText(*e, ExplanationForm::Full, &answer);
}

const std::optional<Explanation>& WebTrainer::Explained() {
    const std::optional<Explanation>& e = Explanation_();
    if (e) {
        steps_.Show(*e);
        // A wrong answer's step view opens where its misreading leaves the run.
        const AnswerDiagnosis& diagnosis = Diagnosed();
        if (!diagnosis.found.empty()) {
            const Diagnosis& first = diagnosis.found.front();
            steps_.MarkParting(static_cast<int>(first.pass), first.rightC, first.misreadC);
            steps_.GoTo(static_cast<int>(first.pass));
        }
    }
    return e;
}

std::vector<Diagnosis> WebTrainer::Diagnose(const std::string& answerText) const {
    const NormalisedAnswer answer = ReadAnswer(answerText, conventions_);
    const std::optional<Explanation>& e = Explanation_();
    if (answer.kind != NormalisedAnswer::Kind::Number || !e)
        return {};
    return DiagnoseAnswer(s_, *e, answer.text).found;
}

const AnswerDiagnosis& WebTrainer::Diagnosed() const {
    // An unchecked answer, a right one and a missing explanation give an empty diagnosis, which is
    // cached as well.
    if (!diagnosed_) {
        const std::optional<Explanation>& e = Explanation_();
        diagnosed_ = !checkedRight_ || *checkedRight_ || !e ? AnswerDiagnosis{}
                                                            : DiagnoseAnswer(s_, *e, s_.userAnswer);
    }
    return *diagnosed_;
}

std::string WebTrainer::TaskEntry(EntryForm form, bool withAnswer) {
    return ComposeTaskEntryText(s_, form, withAnswer);
}

} // namespace tiklar
