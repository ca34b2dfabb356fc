#include "AppendingFile.h"

namespace tiklar {

namespace {

// Large enough that 150 MB go out in a few dozen writes, small enough to stay
// far from any memory limit of a school computer.
constexpr qsizetype kChunkSize = 4 * 1024 * 1024;

} // namespace

AppendingFile::AppendingFile(const QString& path) : file_(path) {}

bool AppendingFile::Open() {
    existedBefore_ = file_.exists();
    // Unbuffered: the chunks gathered here go to the system as they are.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        errorText_ = "Не удалось открыть файл \"" + file_.fileName() +
                     "\" для дописывания: " + file_.errorString() + ".";
        return false;
    }
    sizeBefore_ = file_.size();
    opened_ = true;
    gathered_.reserve(kChunkSize + kChunkSize / 4);
    return true;
}

bool AppendingFile::Append(const QByteArray& bytes) {
    gathered_ += bytes;
    return gathered_.size() < kChunkSize || WriteGathered();
}

bool AppendingFile::WriteGathered() {
    // A short write is followed by another, so that the system names the reason.
    for (qsizetype done = 0; done < gathered_.size();) {
        const qint64 written = file_.write(gathered_.constData() + done, gathered_.size() - done);
        if (written <= 0) {
            errorText_ = "Не удалось записать файл \"" + file_.fileName() +
                         "\": " + file_.errorString() + ".";
            return false;
        }
        done += written;
    }
    gathered_.resize(0); // keeps its capacity for the next chunk
    return true;
}

bool AppendingFile::Finish() {
    if (!WriteGathered())
        return false;
    file_.close();
    if (file_.error() != QFileDevice::NoError) {
        errorText_ =
            "Не удалось закрыть файл \"" + file_.fileName() + "\": " + file_.errorString() + ".";
        return false;
    }
    return true;
}

bool AppendingFile::Rollback() {
    gathered_.clear();
    if (!opened_)
        return true;
    file_.close();
    return existedBefore_ ? file_.resize(sizeBefore_) : file_.remove();
}

} // namespace tiklar
