#include "ResultsLog.h"

#include <QString>

#include <array>
#include <string>

#include "ResultLine.h"
#include "TextFile.h"
#include "Windows1251.h"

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

// Copies at most maxLines lines of from into to, block by block (see
// LogLineCopier).
bool CopyFirstLines(FileHandle& from, FileReplacement& to, int maxLines) {
    std::array<char, 64 * 1024> block;
    std::string copied;
    LogLineCopier copier(maxLines);
    while (!copier.Full()) {
        const long got = from.Read(block.data(), block.size());
        if (got < 0)
            return false;
        if (got == 0)
            break;
        copied.clear();
        copier.Copy(std::string_view(block.data(), static_cast<std::size_t>(got)), copied);
        if (!to.Write(copied))
            return false;
    }
    copied.clear();
    copier.Finish(copied);
    return copied.empty() || to.Write(copied);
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
    return QByteArray::fromStdString(ToWindows1251Bytes(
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
