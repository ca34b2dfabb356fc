#include "TaskExport.h"

#include <optional>
#include <string_view>

#include "FileReplacement.h"
#include "TaskEntry.h"
#include "TextFile.h"
#include "TrainerTexts.h"
#include "WorkingFolder.h"

namespace tiklar {

namespace {

// Cancel, or the box closed without a choice, means no entry.
std::optional<EntryForm> AskForm(const TaskState& s, const QString& shownLanguage,
                                 MessageBoxes& boxes) {
    const BoxAnswer first =
        boxes.Ask(QString::fromUtf8(kExportTitle),
                  QString::fromStdString(FirstExportQuestion(shownLanguage.toStdString())),
                  BoxButtons::YesNoCancel);
    if (first == BoxAnswer::Yes)
        return EntryForm::OneLanguage;
    if (first != BoxAnswer::No)
        return std::nullopt;
    if (boxes.Ask(QString::fromUtf8(kExportTitle), QString::fromStdString(AllLanguagesQuestion(s)),
                  BoxButtons::YesNo) == BoxAnswer::Yes)
        return EntryForm::AllLanguages;
    return std::nullopt;
}

} // namespace

ExportOutcome ExportTask(TaskState& s, const QString& shownLanguage, MessageBoxes& boxes,
                         const ReplacementHook& waiting) {
    const std::optional<EntryForm> form = AskForm(s, shownLanguage, boxes);
    if (!form)
        return ExportOutcome::NotWritten;
    // The whole entry is composed first and appended in one go, so the tasks
    // file never holds half an entry.
    const QByteArray entry = ComposeTaskEntry(s, *form, CanOpenForReading(kAnswerMarkerName));
    const ReplacementResult written = AppendWhole(
        kTasksFileName, std::string_view(entry.constData(), static_cast<std::size_t>(entry.size())),
        waiting);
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
