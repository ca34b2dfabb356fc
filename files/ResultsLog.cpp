#include "ResultsLog.h"

#include <QString>

#include <array>
#include <string>

#include "ResultLine.h"
#include "TextFile.h"

namespace tiklar {

namespace {

// The regional long time format is the one that shows seconds; the time zone
// it adds does not belong in the log.
QString WithoutTimeZone(const QString& format) {
    QString kept;
    bool quoted = false;
    for (const QChar ch : format) {
        if (ch == u'\'')
            quoted = !quoted;
        if (!quoted && ch == u't')
            continue;
        kept += ch;
    }
    return kept.trimmed();
}

// Copies at most maxLines lines of from into to. A line ends at CR LF, LF or
// CR; each copied line ends with CR LF, its other bytes stay as they were.
// Works block by block, so neither a huge log nor a huge line is held whole.
bool CopyFirstLines(FileHandle& from, FileReplacement& to, int maxLines) {
    std::array<char, 64 * 1024> block;
    std::string copied;
    int lines = 0;
    bool lineOpen = false; // bytes of an unended line have been copied
    bool afterCr = false;  // an LF right after a CR belongs to the same line end
    while (lines < maxLines) {
        const long got = from.Read(block.data(), block.size());
        if (got < 0)
            return false;
        if (got == 0)
            break;
        const auto size = static_cast<std::size_t>(got);
        copied.clear();
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < size && lines < maxLines; ++i) {
            const char ch = block[i];
            const bool lfOfCrLf = afterCr && ch == '\n';
            afterCr = false;
            if (lfOfCrLf) {
                lineStart = i + 1;
                continue;
            }
            if (ch != '\r' && ch != '\n')
                continue;
            copied.append(block.data() + lineStart, i - lineStart).append(kLineEnd);
            ++lines;
            lineOpen = false;
            afterCr = ch == '\r';
            lineStart = i + 1;
        }
        if (lines < maxLines && lineStart < size) {
            copied.append(block.data() + lineStart, size - lineStart);
            lineOpen = true;
        }
        if (!to.Write(copied))
            return false;
    }
    return !lineOpen || to.Write(kLineEnd);
}

// Only a log that does not exist yet is started afresh; one that exists but
// cannot be read must not be replaced by a log without its lines.
bool CopyOldLog(FileReplacement& log) {
    std::optional<FileHandle> old = log.OpenOld();
    return old && (!old->IsOpen() || CopyFirstLines(*old, log, kResultsLogLimit - 1));
}

} // namespace

QByteArray ComposeResultLine(const QDateTime& now, const QLocale& locale, bool right) {
    const QString time =
        locale.toString(now.time(), WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
    return ToWindows1251(QString::fromStdString(
        ResultLineText(locale.toString(now.date(), QLocale::ShortFormat).toStdString(),
                       time.toStdString(), right)));
}

ReplacementResult PrependResultLine(const QByteArray& line, const ReplacementHook& hook) {
    FileReplacement log(QString::fromUtf8(kResultsLogName), hook,
                        FileReplacement::TempName::FirstLetterReplaced);
    const std::string_view newLine(line.constData(), static_cast<std::size_t>(line.size()));
    return log.Result(log.Begin(FileReplacement::Start::Empty) && log.Write(newLine) &&
                      log.Write(kLineEnd) && CopyOldLog(log) && log.Finish() && log.PutInPlace());
}

} // namespace tiklar
