// The engine module of the web page: WebTrainer and the formats, through
// embind. Texts cross as UTF-8 strings; file bytes as a Uint8Array.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "AimedDraw.h"
#include "AnswerHistory.h"
#include "ExportQuestions.h"
#include "FileNames.h"
#include "HistoryProgress.h"
#include "ListingTable.h"
#include "ProgressTexts.h"
#include "ResultsLogText.h"
#include "StepFrameJson.h"
#include "TaskFamilies.h"
#include "TrainerTexts.h"
#include "WebTrainer.h"
#include "Windows1251.h"

namespace {

using emscripten::val;
using namespace tiklar;

const char* OutcomeName(WebCheck::Outcome outcome) {
    switch (outcome) {
    case WebCheck::Outcome::Empty:
        return "empty";
    case WebCheck::Outcome::NotANumber:
        return "notANumber";
    case WebCheck::Outcome::Right:
        return "right";
    case WebCheck::Outcome::Wrong:
        return "wrong";
    }
    return "empty";
}

// conventions: {decimalPoint, groupSeparator, negativeSign, positiveSign}.
NumberConventions ConventionsOf(const val& conventions) {
    return {conventions["decimalPoint"].as<std::string>(),
            conventions["groupSeparator"].as<std::string>(),
            conventions["negativeSign"].as<std::string>(),
            conventions["positiveSign"].as<std::string>()};
}

// The typed answer as the check reads it: {kind: "empty" | "notANumber" |
// "number", text}.
val ReadAnswerOf(const std::string& typed, const val& conventions) {
    const NormalisedAnswer answer = ReadAnswer(typed, ConventionsOf(conventions));
    constexpr const char* kKinds[] = {"empty", "notANumber", "number"};
    val result = val::object();
    result.set("kind", std::string(kKinds[static_cast<int>(answer.kind)]));
    result.set("text", answer.text);
    return result;
}

val Check(WebTrainer& trainer, const std::string& typed, const val& conventions,
          const std::string& date, const std::string& time) {
    const WebCheck check = trainer.Check(typed, ConventionsOf(conventions), date, time);
    val result = val::object();
    result.set("outcome", std::string(OutcomeName(check.outcome)));
    result.set("title", check.title);
    result.set("text", check.text);
    result.set("logLine", check.logLine);
    return result;
}

// The listing of the explanation step by step, its session started at the
// first step; null when there is none.
val StepListingOf(WebTrainer& trainer) {
    const std::optional<Explanation>& e = trainer.Explained();
    if (!e)
        return val::null();
    val listing = val::array();
    for (const std::string& row : e->listing)
        listing.call<void>("push", row);
    return listing;
}

// The current step as the view lays it out: JSON (StepFrameJson.h).
std::string StepFrameOf(WebTrainer& trainer) {
    return StepFrameJson(trainer.Steps());
}

// [{code, text, pass}]: the misreadings that give answerText, most specific
// first; pass is the step where each leaves the program's run.
val DiagnoseOf(WebTrainer& trainer, const std::string& answerText) {
    val found = val::array();
    for (const Diagnosis& d : trainer.Diagnose(answerText)) {
        val one = val::object();
        one.set("code", std::string(d.code));
        one.set("text", d.text);
        one.set("pass", static_cast<int>(d.pass));
        found.call<void>("push", one);
    }
    return found;
}

std::string DiagnosisLinesOf(WebTrainer& trainer) {
    return trainer.Diagnosed().lines;
}

void StepGo(WebTrainer& trainer, int to) {
    trainer.Steps().GoTo(to);
}

void StepSelfCheck(WebTrainer& trainer, bool on) {
    trainer.Steps().SetSelfCheck(on);
}

// heldGuess: true, false, or null when not chosen; the typed c, least i and
// count. {read, right, text}.
val StepAnswer(WebTrainer& trainer, const val& heldGuess, const std::string& c,
               const std::string& firstI, const std::string& count, const val& conventions) {
    const NumberConventions numbers = ConventionsOf(conventions);
    StepGuess guess;
    if (heldGuess.isTrue() || heldGuess.isFalse())
        guess.held = heldGuess.isTrue();
    guess.c = ReadAnswer(c, numbers);
    guess.firstI = ReadAnswer(firstI, numbers);
    guess.count = ReadAnswer(count, numbers);
    const StepVerdict verdict = trainer.Steps().Answer(guess);
    val result = val::object();
    result.set("read", verdict.read);
    result.set("right", verdict.right);
    result.set("text", verdict.text);
    return result;
}

std::string TaskEntry(WebTrainer& trainer, bool allLanguages, bool withAnswer) {
    return trainer.TaskEntry(allLanguages ? EntryForm::AllLanguages : EntryForm::OneLanguage,
                             withAnswer);
}

// «В файл» after the replies so far ("yes", "no", anything else for cancel or
// a box closed): {question, buttons: "yesNoCancel" | "yesNo"} to ask next, or
// {form: "one" | "all" | null} to stop.
val ExportStepOf(const WebTrainer& trainer, const std::string& shownLanguage, const val& replies) {
    std::vector<ExportReply> said;
    for (const std::string& reply : emscripten::vecFromJSArray<std::string>(replies))
        said.push_back(reply == "yes"  ? ExportReply::Yes
                       : reply == "no" ? ExportReply::No
                                       : ExportReply::Other);
    const ExportStep step = NextExportStep(trainer.Task(), shownLanguage, said);
    val result = val::object();
    if (step.question) {
        result.set("question", *step.question);
        result.set("buttons", std::string(step.withCancel ? "yesNoCancel" : "yesNo"));
    } else {
        result.set("form", !step.form                              ? val::null()
                           : *step.form == EntryForm::AllLanguages ? val(std::string("all"))
                                                                   : val(std::string("one")));
    }
    return result;
}

std::string NewTaskOf(WebTrainer& trainer) {
    return trainer.NewTask();
}

// «Тренировка по слабым местам»: the next task drawn with the weights of the
// stored history; a history that cannot be read aims at nothing.
std::string NewAimedTask(WebTrainer& trainer, const std::string& history) {
    const HistoryReading read = ReadHistory(history);
    const DrawWeights weights = WeightsFromHistory(read.records);
    return trainer.NewTask(&weights);
}

std::string HistoryLineOf(WebTrainer& trainer, const std::string& typed, double time) {
    return trainer.HistoryLine(typed, static_cast<int64_t>(time));
}

// The stored history with one more line; a stored text that is no history
// is left as it is (null), so that nothing is lost by writing over it.
val HistoryAppend(const std::string& history, const std::string& line) {
    if (!history.empty() && !ReadHistory(history))
        return val::null();
    std::string text =
        history.empty() ? std::string(kHistoryHeader) + std::string(kHistoryLineEnd) : history;
    if (!text.ends_with('\n'))
        text += kHistoryLineEnd;
    return val(text + line + std::string(kHistoryLineEnd));
}

std::string EmptyHistory() {
    return HistoryText({});
}

// A saved history read into the stored one: {text, added} or {error}.
val HistoryMerge(const std::string& history, const std::string& saved) {
    val result = val::object();
    const HistoryReading kept = ReadHistory(history);
    const HistoryReading read = ReadHistory(saved);
    if (!read || !kept) {
        result.set("error", (read ? kept : read).errorText);
        return result;
    }
    const std::vector<HistoryRecord> merged = MergeHistories(kept.records, read.records);
    result.set("text", HistoryText(merged));
    result.set("added", static_cast<int>(merged.size() - kept.records.size()));
    return result;
}

// What the panel «Мои успехи» shows: {error} for a stored text that is no
// history, else {summary, families: [{name, answered, right, share, trend,
// misreading}], misreadings: [{sentence, made, last}], chart} (last in
// seconds since 1970; chart an SVG picture), empty lists and texts when
// nothing was answered yet.
val Progress(const val& historyBytes) {
    // The stored text comes as its UTF-8 bytes, copied into the engine once.
    std::string history(historyBytes["length"].as<std::size_t>(), '\0');
    val(emscripten::typed_memory_view(history.size(),
                                      reinterpret_cast<unsigned char*>(history.data())))
        .call<void>("set", historyBytes);
    val result = val::object();
    HistoryReading read;
    const HistoryProgress progress = ProgressOfText(history, read);
    if (!read) {
        result.set("error", read.errorText);
        return result;
    }
    result.set("summary", ProgressSummaryText(progress));
    val families = val::array();
    for (const FamilyProgress& f : progress.families) {
        val row = val::object();
        row.set("name", TaskFamilyName(f.family));
        row.set("answered", f.answered);
        row.set("right", f.right);
        row.set("share", PercentText(f.Share()));
        row.set("trend", TrendText(f.trend));
        row.set("misreading", f.misreadings.empty()
                                  ? std::string()
                                  : MisreadingSentence(f.misreadings.front().code));
        families.call<void>("push", row);
    }
    result.set("families", families);
    val misreadings = val::array();
    for (std::size_t n = 0; n < std::min(progress.misreadings.size(), kMisreadingsShown); ++n) {
        const MisreadingCount& m = progress.misreadings[n];
        val row = val::object();
        row.set("sentence", MisreadingSentence(m.code));
        row.set("made", m.made);
        row.set("last", static_cast<double>(m.last));
        misreadings.call<void>("push", row);
    }
    result.set("misreadings", misreadings);
    result.set("chart", ProgressChartSvg(progress));
    return result;
}

std::string PrependToLog(const std::string& log, const std::string& line) {
    return PrependToLogText(log, line);
}

// A copy, so that the bytes outlive the string they came from.
val Windows1251Bytes(const std::string& text) {
    const std::string bytes = ToWindows1251Bytes(text);
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes.size(),
                                            reinterpret_cast<const unsigned char*>(bytes.data())));
}

// A char pointer would cross as Latin-1; every text goes as a std::string.
val Texts() {
    val texts = val::object();
    texts.set("caption", std::string(kCaption));
    texts.set("steps", val::global("JSON").call<val>("parse", StepTextsJson()));
    texts.set("errorTitle", std::string(kErrorTitle));
    texts.set("verdictTitle", std::string(kVerdictTitle));
    texts.set("explanationButton", std::string(kExplanationButton));
    texts.set("explanationTitle", std::string(kExplanationTitle));
    texts.set("exportTitle", std::string(kExportTitle));
    texts.set("aboutTitle", std::string(kAboutTitle));
    texts.set("about", AboutText());
    texts.set("resultsFile", std::string(kResultsLogName));
    texts.set("tasksFile", std::string(kTasksFileName));
    texts.set("historyFile", std::string(kHistoryFileName));
    texts.set("progressTitle", std::string(kProgressTitle));
    texts.set("progressButton", std::string(kProgressButton));
    texts.set("aimedPractice", std::string(kAimedPractice));
    texts.set("progressEmpty", std::string(kProgressEmptyText));
    texts.set("misreadingsHeading", std::string(kMisreadingsHeading));
    texts.set("weeksHeading", std::string(kWeeksHeading));
    val familyColumns = val::array();
    for (const char* column : kFamilyColumns)
        familyColumns.call<void>("push", std::string(column));
    texts.set("familyColumns", familyColumns);
    val misreadingColumns = val::array();
    for (const char* column : kMisreadingColumns)
        misreadingColumns.call<void>("push", std::string(column));
    texts.set("misreadingColumns", misreadingColumns);
    val names = val::array();
    for (std::string_view name : kLanguageNames)
        names.call<void>("push", std::string(name));
    texts.set("languages", names);
    return texts;
}

} // namespace

EMSCRIPTEN_BINDINGS(tiklar) {
    emscripten::class_<WebTrainer>("Trainer")
        .constructor<>()
        .function("seedSequence", &WebTrainer::SeedSequence)
        .function("setLanguage", &WebTrainer::SetLanguage)
        .function("newTask", &NewTaskOf)
        .function("newAimedTask", &NewAimedTask)
        .function("historyLine", &HistoryLineOf)
        .function("listingRowCount", &WebTrainer::ListingRowCount)
        .function("check", &Check)
        .function("explanation", &WebTrainer::ExplanationText)
        .function("stepListing", &StepListingOf)
        .function("stepFrame", &StepFrameOf)
        .function("diagnose", &DiagnoseOf)
        .function("diagnosisLines", &DiagnosisLinesOf)
        .function("stepGo", &StepGo)
        .function("stepSelfCheck", &StepSelfCheck)
        .function("stepAnswer", &StepAnswer)
        .function("exportStep", &ExportStepOf)
        .function("taskEntry", &TaskEntry);
    emscripten::function("readAnswer", &ReadAnswerOf);
    emscripten::function("prependToLog", &PrependToLog);
    emscripten::function("historyAppend", &HistoryAppend);
    emscripten::function("emptyHistory", &EmptyHistory);
    emscripten::function("historyMerge", &HistoryMerge);
    emscripten::function("progress", &Progress);
    emscripten::function("windows1251", &Windows1251Bytes);
    emscripten::function("texts", &Texts);
}
