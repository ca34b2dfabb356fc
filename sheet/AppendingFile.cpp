#include "AppendingFile.h"

namespace tiklar {

namespace {

// Large enough that 150 MB go out in a few dozen writes, small enough to stay
// far from any memory limit of a school computer.
constexpr std::size_t kChunkSize = 4 * 1024 * 1024;

} // namespace

AppendingFile::AppendingFile(const QString& path, ReplacementHook hook)
    : file_(path, std::move(hook)) {}

AppendingFile* AppendingFile::OpenBoth(AppendingFile& first, AppendingFile* second) {
    for (AppendingFile* file : {&first, second})
        if (file)
            file->gathered_.Reserve(kChunkSize + kChunkSize / 4);
    const FileReplacement* failed =
        second ? FileReplacement::BeginInOrder({&first.file_, &second->file_},
                                               FileReplacement::Start::OldBytes)
               : FileReplacement::BeginInOrder({&first.file_}, FileReplacement::Start::OldBytes);
    if (!failed)
        return nullptr;
    return failed == &first.file_ ? &first : second;
}

bool AppendingFile::Gathered() {
    return gathered_.size() < kChunkSize || WriteGathered();
}

bool AppendingFile::WriteGathered() {
    const bool written = file_.Write(gathered_.View());
    gathered_.Clear(); // keeps its capacity for the next chunk
    return written;
}

bool AppendingFile::Write(std::string_view bytes) {
    return (gathered_.size() == 0 || WriteGathered()) && file_.Write(bytes);
}

bool AppendingFile::Finish() {
    return WriteGathered() && file_.Finish();
}

} // namespace tiklar
