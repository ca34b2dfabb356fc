#include "TaskExport.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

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

// How far into the tasks file its encoding is looked for: enough for many
// entries, little enough to cost nothing before the export.
constexpr std::size_t kLookedAt = 64 * 1024;

// Whether bytes are UTF-8 holding more than ASCII. A sequence cut off at the end
// of what was read counts as whole. Cyrillic text in Windows-1251 is almost
// never valid UTF-8: its letters are single bytes from 0xC0 on, which UTF-8
// only ever has as the first byte of a longer sequence.
bool IsUtf8BeyondAscii(std::string_view bytes) {
    bool beyondAscii = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x06 ? 2
                                   : (lead >> 4) == 0x0E ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || (length == 2 && lead < 0xC2))
            return false;
        for (std::size_t at = 1; at < length && i + at < bytes.size(); ++at)
            if ((static_cast<unsigned char>(bytes[i + at]) & 0xC0) != 0x80)
                return false;
        beyondAscii = beyondAscii || length > 1;
        i += length;
    }
    return beyondAscii;
}

// The encoding the tasks file seems to be in when that is not Windows-1251, in
// the words of the question; empty for Windows-1251, plain ASCII, an empty or a
// missing file, and one that cannot be read (its append then says why).
QString OtherEncodingOfTasksFile() {
    FileHandle file = OpenForReading(kTasksFileName);
    struct stat status {};
    // Only a regular file holds text; anything else is refused when appended to.
    if (!file.IsOpen() || ::fstat(file.Descriptor(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    std::string bytes(kLookedAt, '\0');
    std::size_t got = 0;
    for (long read;
         got < bytes.size() && (read = file.Read(bytes.data() + got, bytes.size() - got)) > 0;)
        got += static_cast<std::size_t>(read);
    bytes.resize(got);
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
        bytes.find('\0') != std::string::npos)
        return QStringLiteral("UTF-16");
    if (bytes.starts_with("\xEF\xBB\xBF") || IsUtf8BeyondAscii(bytes))
        return QStringLiteral("UTF-8");
    return {};
}

// An entry in Windows-1251 appended to a file in another encoding leaves a
// file that no program reads whole: the user decides first.
bool AgreesToMixEncodings(MessageBoxes& boxes) {
    const QString other = OtherEncodingOfTasksFile();
    if (other.isEmpty())
        return true;
    const QString question =
        QStringLiteral("Файл \"") + QString::fromUtf8(kTasksFileName) +
        QStringLiteral("\" записан не в кодировке Windows-1251, в которой программа "
                       "записывает задания, а, по-видимому, в ") +
        other +
        QStringLiteral(".\rЕсли дописать к нему задание, в файле смешаются две кодировки, и "
                       "часть текста будет читаться неверно.\r\rВсё равно дописать задание?");
    return boxes.Ask(QString::fromUtf8(kExportTitle), question, BoxButtons::YesNo) ==
           BoxAnswer::Yes;
}

} // namespace

ExportOutcome ExportTask(const TaskState& s, const QString& shownLanguage, MessageBoxes& boxes,
                         const ReplacementHook& waiting) {
    const std::optional<EntryForm> form = AskForm(s, shownLanguage, boxes);
    if (!form)
        return ExportOutcome::NotWritten;
    FindWorkingFolderAgain();
    if (!AgreesToMixEncodings(boxes))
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
