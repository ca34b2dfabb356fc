/*
 * Appends answer records to a history file, reads such a file whole, and brings in the records of
 * another one. An append is one run of HistoryAppend, whose steps share the open handle, the size
 * and the missing part of the header, so the check of the file's start has to come before the
 * write. Reading goes through WholeFile, whose empty result means a missing file or a failed read,
 * told apart by the error text. An import joins both: it reads two files, compares their records
 * as written lines and hands the lacking ones to the same append.
 */
#include "HistoryFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "TextFile.h"
#include "WorkingFolder.h"

namespace tiklar {

namespace {

QString Quoted(const char* name) {
    return "\"" + QString::fromUtf8(name) + "\"";
}

// Keeps the name as a pointer and the hook as a reference, so both must outlive the object.
// AppendHistoryRecords meets this by using a temporary within one expression.
class HistoryAppend {
public:
    HistoryAppend(const char* name, const ReplacementHook& hook) : name_(name), hook_(hook) {}

    ReplacementResult Append(const std::string& line) {
        // The first step to return false has set error_ and ends the chain. A stop after Write
        // does not take the line back. Close is part of the chain because some file systems report
        // a failed write only then.
        const bool done = Open() && Lock() && Step(ReplacementStep::TempOpened) &&
                          StartsAsHistory() && Write(line) &&
                          Step(ReplacementStep::NewBytesWritten) && Flush() &&
                          Step(ReplacementStep::FlushedToDisk) && Close();
        return done ? ReplacementResult{true, {}, false}
                    : ReplacementResult{false, error_, refused_};
    }

private:
    // error is errno copied at the call, before building the text can change it.
    bool Failed(const char* what, int error) {
        error_ = QString::fromUtf8(what) + " " + Quoted(name_) + ": " +
                 QString::fromLocal8Bit(std::strerror(error)) + ".";
        return false;
    }
    bool Refused(const QString& text) {
        error_ = text;
        refused_ = true;
        return false;
    }
    bool Step(ReplacementStep step) {
        // The default hook is empty, and calling an empty std::function throws, so it is tested
        // first.
        if (!hook_ || hook_(step))
            return true;
        error_ = "Запись файла " + Quoted(name_) + " остановлена.";
        return false;
    }

    // Never through a link, never waiting on a pipe: only a regular file is
    // appended to.
    bool Open() {
        // EINTR means a signal broke off the open, which is simply repeated. O_NOFOLLOW concerns
        // the last part of the path alone; a folder on the way may still be a link.
        int fd;
        do
            fd = ::open(name_, O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                        0666);
        while (fd < 0 && errno == EINTR);
        if (fd < 0 && errno == ELOOP)
            return Refused(Quoted(name_) +
                           " — символическая ссылка: история ответов через ссылки не "
                           "записывается, чтобы не испортить файл, на который она указывает. "
                           "Ссылку нужно убрать, после чего файл будет создан заново.");
        if (fd < 0 && errno == ENXIO)
            return Refused(Quoted(name_) + " не обычный файл: записать в него нельзя.");
        if (fd < 0)
            return Failed("Не удалось открыть файл", errno);
        file_ = FileHandle(fd);
        struct stat status {};
        if (::fstat(fd, &status) != 0)
            return Failed("Не удалось открыть файл", errno);
        // On Linux a pipe opened for both reading and writing opens at once, so it gets this far
        // and is turned away by its type.
        if (!S_ISREG(status.st_mode))
            return Refused(Quoted(name_) + " не обычный файл: записать в него нельзя.");
        return true;
    }

    // Where the file system offers no locks the append goes on without one:
    // a single write to a file opened for appending still lands whole.
    bool Lock() {
        if (WaitForWriterLock(file_.Descriptor(), hook_))
            return true;
        return Refused("Файл " + Quoted(name_) + " всё ещё записывает другая программа.");
    }

    // Read under the lock: a file another trainer has just created holds its
    // header by now. A header cut short by a power cut is completed.
    bool StartsAsHistory() {
        struct stat status {};
        if (::fstat(file_.Descriptor(), &status) != 0)
            return Failed("Не удалось прочитать файл", errno);
        size_ = status.st_size;
        const std::string header = std::string(kHistoryHeader) + std::string(kHistoryLineEnd);
        std::string start(header.size(), '\0');
        const ssize_t got = ::pread(file_.Descriptor(), start.data(), start.size(), 0);
        if (got < 0)
            return Failed("Не удалось прочитать файл", errno);
        start.resize(static_cast<std::size_t>(got));
        // An empty file gives an empty start, which begins any header, so the whole header is
        // still to be written; a file holding just its first 5 bytes lacks the rest from byte 5
        // on. The size is tested too, so that a short read of a longer file is not taken for a
        // torn header.
        if (static_cast<std::size_t>(size_) < header.size() && header.starts_with(start)) {
            headerRest_ = header.substr(start.size());
            return true;
        }
        // Only as many bytes as the header has are judged, so the check costs the same for a long
        // history.
        if (ReadHistory(start + std::string(kHistoryLineEnd)))
            return true;
        return Refused(Quoted(name_) +
                       " — не файл истории ответов Тиклара, поэтому ответы в него не "
                       "дописываются. Переименуйте или уберите его, и история начнётся заново.");
    }

    bool Write(const std::string& line) {
        std::string bytes = headerRest_;
        // With a header to complete there is no record before this one to set apart. This also
        // keeps an empty file, where size_ - 1 would be negative, from reaching EndsWithLineEnd.
        if (headerRest_.empty() && !EndsWithLineEnd())
            bytes.append(kHistoryLineEnd); // a torn record becomes a line of its own
        bytes.append(line).append(kHistoryLineEnd);
        // The write lands at the file's end in one call; should the system take
        // only part of it, the rest follows at once.
        if (!file_.WriteAll(bytes))
            return Failed("Не удалось записать файл", errno);
        return true;
    }

    bool EndsWithLineEnd() {
        char last = '\n';
        // One byte is enough: a line end of CR LF also ends in LF.
        return ::pread(file_.Descriptor(), &last, 1, size_ - 1) != 1 || last == '\n';
    }

    bool Flush() { return file_.FlushToDisk() || Failed("Не удалось записать файл", errno); }
    bool Close() { return file_.Close() || Failed("Не удалось записать файл", errno); }

    const char* name_;
    const ReplacementHook& hook_;
    FileHandle file_;
    // The length found by StartsAsHistory under the lock; Write relies on it to find the last
    // byte.
    off_t size_ = 0;
    std::string headerRest_; // what a new or torn header lacks
    QString error_;
    bool refused_ = false;
};

} // namespace

ReplacementResult AppendHistoryRecord(const HistoryRecord& record, const char* name,
                                      const ReplacementHook& hook) {
    return AppendHistoryRecords({record}, name, hook);
}

ReplacementResult AppendHistoryRecords(const std::vector<HistoryRecord>& records, const char* name,
                                       const ReplacementHook& hook) {
    std::string lines;
    for (const HistoryRecord& r : records) {
        // Line ends go between records only, since Write adds the last one: records A and B become
        // A, line end, B here.
        if (!lines.empty())
            lines.append(kHistoryLineEnd);
        lines.append(HistoryLine(r));
    }
    return HistoryAppend(name, hook).Append(lines);
}

QString HistoryNotSavedText(const ReplacementResult& failed) {
    return QStringLiteral("Ответ не записан в историю «Мои успехи» (файл \"") +
           QString::fromUtf8(kHistoryFileName) +
           QStringLiteral("\"); проверка ответа от этого не меняется.\r") + WhatToCheck(failed);
}

HistoryImport ImportHistory(const QString& savedPath, const char* name) {
    HistoryImport import;
    // Held in a variable because constData points into it during the read below.
    const QByteArray path = QFile::encodeName(savedPath);
    const HistoryFileReading saved = ReadHistoryFile(path.constData());
    if (!saved) {
        import.errorText = saved.errorText;
        return import;
    }
    // Going on after a failed read would make every saved record look missing and append it a
    // second time.
    const HistoryFileReading kept = ReadHistoryFile(name);
    if (!kept) {
        import.errorText = kept.errorText;
        return import;
    }
    std::unordered_set<std::string> have;
    for (const HistoryRecord& r : kept.reading.records)
        have.insert(HistoryLine(r));
    std::vector<HistoryRecord> missing;
    // Records are the same when their lines are. If the history holds A and B and the saved file
    // B, C and C, the insert fails for B, succeeds for C once, and one record is added.
    for (const HistoryRecord& r : MergeHistories(saved.reading.records, {}))
        if (have.insert(HistoryLine(r)).second)
            missing.push_back(r);
    // An append of no records would still write a bare line end.
    if (missing.empty())
        return import;
    if (const ReplacementResult appended = AppendHistoryRecords(missing, name); !appended) {
        import.errorText = appended.errorText;
        return import;
    }
    import.added = static_cast<int>(missing.size());
    return import;
}

namespace {

// The whole file, read straight into one text of its size (a file still
// growing is read to its end all the same); none when it is missing
// (errorText empty) or cannot be read.
std::optional<std::string> WholeFile(const char* name, QString& errorText) {
    FileHandle file = OpenForReading(name);
    if (!file.IsOpen()) {
        // A missing file leaves errorText empty, which callers take as an empty history and not as
        // a failure.
        if (errno != ENOENT)
            errorText = "Не удалось открыть файл " + Quoted(name) + ": " +
                        QString::fromLocal8Bit(std::strerror(errno)) + ".";
        return std::nullopt;
    }
    std::string text;
    struct stat status {};
    const std::size_t expected = fstat(file.Descriptor(), &status) == 0 && status.st_size > 0
                                     ? static_cast<std::size_t>(status.st_size)
                                     : 0;
    // The spare byte lets the end be found without doubling the buffer: for 1000 bytes it holds
    // 1001, the first read may take 1000, and the next asks for 1 and gets 0. With no size known
    // it starts at 1 byte and doubles as needed.
    text.resize(expected + 1);
    std::size_t have = 0;
    for (;;) {
        // A read into no room would return 0 and look like the end of the file.
        if (have == text.size())
            text.resize(text.size() * 2);
        const long got = file.Read(text.data() + have, text.size() - have);
        if (got < 0) {
            errorText = "Не удалось прочитать файл " + Quoted(name) + ": " +
                        QString::fromLocal8Bit(std::strerror(errno)) + ".";
            return std::nullopt;
        }
        if (got == 0)
            break;
        have += static_cast<std::size_t>(got);
    }
    text.resize(have);
    return text;
}

} // namespace

HistoryFileReading ReadHistoryFile(const char* name) {
    HistoryFileReading result;
    const std::optional<std::string> text = WholeFile(name, result.errorText);
    // Covers both a missing file and a failed read; errorText, already set by WholeFile, tells
    // which.
    if (!text)
        return result;
    result.reading = ReadHistory(*text);
    if (!result.reading)
        result.errorText = Quoted(name) + ": " + QString::fromStdString(result.reading.errorText);
    return result;
}

HistoryFileProgress ProgressOfHistoryFile(const std::vector<HistoryRecord>& after,
                                          const char* name) {
    HistoryFileProgress result;
    const std::optional<std::string> text = WholeFile(name, result.errorText);
    HistoryReading reading;
    // Without a text an empty one is summed up, so the answers in after still count. Only a view
    // is passed, so text has to live through the call.
    result.progress =
        ProgressOfText(text ? std::string_view(*text) : std::string_view(), reading, after);
    if (!reading)
        result.errorText = Quoted(name) + ": " + QString::fromStdString(reading.errorText);
    return result;
}

} // namespace tiklar
