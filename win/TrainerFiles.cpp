/*
 * Carries out the two disk-writing actions on an open task: logging the verdict on a typed answer
 * and exporting the task. Each settles its questions through the MessageBoxes passed in, then
 * makes one call that replaces or extends a file and reports a failed result in another box.
 * Nothing is kept here between calls: the TaskState is the caller's, and only CheckAnswer changes
 * it. The returned outcome tells the caller whether to close the task.
 */
#include "TrainerFiles.h"

#include <optional>
#include <vector>

#include "AnswerJudgement.h"
#include "ExportQuestions.h"
#include "FileNames.h"
#include "ResultLine.h"
#include "ResultsLogText.h"
#include "TaskEntryText.h"
#include "TrainerTexts.h"
#include "WideText.h"
#include "Windows1251.h"

namespace tiklar::win {

namespace {

// Limits joining, not cutting: a single folder name longer than this still gets a line of its own,
// whole.
constexpr std::size_t kPathLineLength = 48;

std::string WhatToCheck(const ReplacementResult& failed) {
    if (failed.refused)
        return failed.errorText;
    return "Проверьте, что " + InWorkingFolder() + "можно создавать файлы и на диске есть место.";
}

// Cancel, or the box closed without a choice, means no entry.
std::optional<EntryForm> AskForm(const TaskState& s, const std::string& shownLanguage,
                                 MessageBoxes& boxes) {
    // Grows by one reply a round and is passed whole to NextExportStep, so the next question
    // depends on all replies so far. A step without a question ends the loop.
    std::vector<ExportReply> replies;
    for (;;) {
        const ExportStep step = NextExportStep(s, shownLanguage, replies);
        if (!step.question)
            return step.form;
        const BoxAnswer answer =
            boxes.Ask(kExportTitle, *step.question,
                      step.withCancel ? BoxButtons::YesNoCancel : BoxButtons::YesNo);
        replies.push_back(answer == BoxAnswer::Yes  ? ExportReply::Yes
                          : answer == BoxAnswer::No ? ExportReply::No
                                                    : ExportReply::Other);
    }
}

} // namespace

std::string InWorkingFolder() {
    wchar_t buffer[32768];
    const DWORD length = GetCurrentDirectoryW(32768, buffer);
    // Zero means failure; a length of 32768 or more is the size a longer path would need, and the
    // buffer then holds no usable path.
    if (length == 0 || length >= 32768)
        return "в текущей папке ";
    const std::string path = Narrow(std::wstring_view(buffer, length));
    // Starts with one empty line so that back() is valid from the first part on.
    std::vector<std::string> lines{std::string()};
    std::size_t from = 0;
    while (from < path.size()) {
        // Each part keeps its trailing separator: "C:\Work\Tasks" gives "C:\", "Work\" and
        // "Tasks". Searching bytes is sound because no byte of a multi-byte UTF-8 character equals
        // a backslash.
        const std::size_t next = path.find('\\', from);
        const std::size_t to = next == std::string::npos ? path.size() : next + 1;
        const std::string part = path.substr(from, to - from);
        // Lengths in characters, not bytes.
        const auto width = [](const std::string& text) { return Widen(text).size(); };
        // A line of 40 takes a part of 8, reaching 48, but a part of 9 starts a new line. The
        // empty check keeps an overlong first part from leaving a blank line above it.
        if (!lines.back().empty() && width(lines.back()) + width(part) > kPathLineLength)
            lines.emplace_back();
        lines.back() += part;
        from = to;
    }
    std::string broken;
    for (const std::string& line : lines)
        broken += (broken.empty() ? "" : "\r") + line;
    // Ends in CR, as the fallback ends in a space, so callers append their next words directly.
    return "в папке\r\"" + broken + "\"\r";
}

std::string ComposeResultLine(const Regional& regional, const SYSTEMTIME& now, bool right) {
    return ToWindows1251Bytes(
        ResultLineText(regional.ShortDate(now), regional.TimeOfDay(now), right));
}

ReplacementResult PrependResultLine(const std::string& line, const ReplacementHook& hook) {
    return ReplaceWhole(
        kResultsLogName, kResultsTempName,
        [&line](const std::optional<std::string>& old) {
            return PrependToLogText(old.value_or(std::string()), line);
        },
        hook);
}

CheckOutcome CheckAnswer(TaskState& s, const std::string& typed, MessageBoxes& boxes,
                         const Regional& regional, const SYSTEMTIME& now, bool explainable,
                         const ReplacementHook& waiting) {
    const AnswerJudgement judged =
        JudgeAnswer(ReadAnswer(typed, regional.Numbers()), s.expectedAnswer);
    // Nothing is written before the answer is known to be a number.
    if (!judged.Judged()) {
        boxes.Inform(judged.title, judged.text);
        return CheckOutcome::TaskStillOpen;
    }
    // Stored only once judged, so an unreadable answer leaves the task untouched; the explanation
    // window later reads it from here.
    s.userAnswer = judged.answer;
    const bool right = judged.IsRight();
    const BoxAnswer chosen =
        boxes.Ask(judged.title, judged.text, explainable ? BoxButtons::OkExplain : BoxButtons::Ok);
    // The verdict has been given, so the task closes even when the log cannot
    // take it; the user is told, and the old log stays as it was.
    const ReplacementResult saved =
        PrependResultLine(ComposeResultLine(regional, now, right), waiting);
    if (!saved)
        boxes.Inform(kErrorTitle, std::string("Результат не сохранён в файл \"") + kResultsLogName +
                                      "\".\rПрежние записи файла не изменены. " +
                                      WhatToCheck(saved));
    // The choice made in the verdict box stands whether or not the log was saved.
    return chosen == BoxAnswer::Explain ? CheckOutcome::ExplainWanted : CheckOutcome::TaskClosed;
}

ExportOutcome ExportTask(const TaskState& s, const std::string& shownLanguage, MessageBoxes& boxes,
                         const ReplacementHook& waiting) {
    const std::optional<EntryForm> form = AskForm(s, shownLanguage, boxes);
    if (!form)
        return ExportOutcome::NotWritten;
    // The whole entry is composed first and appended in one go, so the tasks
    // file never holds half an entry.
    const ReplacementResult written = AppendWhole(
        kTasksFileName, ComposeTaskEntry(s, *form, CanOpenForReading(kAnswerMarkerName)), waiting);
    if (written)
        return ExportOutcome::Written;
    // The task stays open, so it can still be answered or exported again.
    boxes.Inform(kErrorTitle, std::string("Задание не записано в файл \"") + kTasksFileName +
                                  "\".\rФайл остался прежним. " + WhatToCheck(written));
    return ExportOutcome::NotWritten;
}

} // namespace tiklar::win
