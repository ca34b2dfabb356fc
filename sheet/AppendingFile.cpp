#include "AppendingFile.h"

#include <string_view>

namespace tiklar {

namespace {

// Large enough that 150 MB go out in a few dozen writes, small enough to stay
// far from any memory limit of a school computer.
constexpr qsizetype kChunkSize = 4 * 1024 * 1024;

} // namespace

AppendingFile::AppendingFile(const QString& path, ReplacementHook hook)
    : file_(path, std::move(hook)) {}

AppendingFile* AppendingFile::OpenBoth(AppendingFile& first, AppendingFile* second) {
    for (AppendingFile* file : {&first, second})
        if (file)
            file->gathered_.reserve(kChunkSize + kChunkSize / 4);
    const FileReplacement* failed =
        second ? FileReplacement::BeginInOrder({&first.file_, &second->file_},
                                               FileReplacement::Start::OldBytes)
               : FileReplacement::BeginInOrder({&first.file_}, FileReplacement::Start::OldBytes);
    if (!failed)
        return nullptr;
    return failed == &first.file_ ? &first : second;
}

bool AppendingFile::Append(const QByteArray& bytes) {
    gathered_ += bytes;
    return gathered_.size() < kChunkSize || WriteGathered();
}

bool AppendingFile::WriteGathered() {
    const bool written = file_.Write(
        std::string_view(gathered_.constData(), static_cast<std::size_t>(gathered_.size())));
    gathered_.resize(0); // keeps its capacity for the next chunk
    return written;
}

bool AppendingFile::Finish() {
    return WriteGathered() && file_.Finish();
}

bool AppendingFile::PutInPlace() {
    return file_.PutInPlace();
}

void AppendingFile::Rollback() {
    gathered_.clear();
    file_.Abandon();
}

} // namespace tiklar
