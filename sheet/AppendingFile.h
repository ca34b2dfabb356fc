#pragma once

#include <QString>

#include <string>

#include "ByteBuffer.h"
#include "FileReplacement.h"

namespace tiklar {

// A file that one run appends to in large chunks. Its old bytes and everything
// the run adds go into a new copy beside it, which takes the file's place in one
// step once it is whole and on the disk; until then the file stays exactly as it
// was, so a run that fails, is stopped or is killed leaves it so.
class AppendingFile {
public:
    AppendingFile(const QString& path, ReplacementHook hook);
    AppendingFile(const AppendingFile&) = delete;
    AppendingFile& operator=(const AppendingFile&) = delete;

    // Starts the copies of both files (second may be null) with their old bytes;
    // a missing file counts as empty. Their locks are taken in the order every
    // run uses, so that runs crossing the same two files take turns. Null when
    // both are open, otherwise the one that failed, with the reason in errorText().
    static AppendingFile* OpenBoth(AppendingFile& first, AppendingFile* second);
    // The run composes its bytes straight into this buffer, then calls
    // Gathered(), which writes them once a few megabytes have gathered.
    ByteBuffer& Buffer() { return gathered_; }
    bool Gathered();
    // Writes bytes composed elsewhere after what has gathered.
    bool Write(std::string_view bytes);
    // Writes what is left and flushes the copy to the disk.
    bool Finish();
    // The copy, which the run puts in place or throws away (SheetCommit).
    FileReplacement& replacement() { return file_; }
    // Russian, naming the file and the system's reason.
    const QString& errorText() const { return file_.errorText(); }

private:
    bool WriteGathered();

    FileReplacement file_;
    ByteBuffer gathered_;
};

} // namespace tiklar
