#include "TaskExport.h"

#include <optional>
#include <string_view>
#include <vector>

#include "ExportQuestions.h"
#include "FileReplacement.h"
#include "TaskEntryText.h"
#include "TextFile.h"
#include "TrainerTexts.h"
#include "WorkingFolder.h"

namespace tiklar {

namespace {

// Cancel, or the box closed without a choice, means no entry.
std::optional<EntryForm> AskForm(const TaskState& s, const QString& shownLanguage,
                                 MessageBoxes& boxes) {
    std::vector<ExportReply> replies;
    for (;;) {
        const ExportStep step = NextExportStep(s, shownLanguage.toStdString(), replies);
        if (!step.question)
            return step.form;
        const BoxAnswer answer =
            boxes.Ask(QString::fromUtf8(kExportTitle), QString::fromStdString(*step.question),
                      step.withCancel ? BoxButtons::YesNoCancel : BoxButtons::YesNo);
        replies.push_back(answer == BoxAnswer::Yes  ? ExportReply::Yes
                          : answer == BoxAnswer::No ? ExportReply::No
                                                    : ExportReply::Other);
    }
}

} // namespace

ExportOutcome ExportTask(const TaskState& s, const QString& shownLanguage, MessageBoxes& boxes,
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
    boxes.Inform(QString::fromUtf8(kErrorTitle), QStringLiteral("Задание не записано в файл \"") +
                                                     QString::fromUtf8(kTasksFileName) +
                                                     QStringLiteral("\".\rФайл остался прежним. ") +
                                                     WhatToCheck(written));
    return ExportOutcome::NotWritten;
}

} // namespace tiklar
