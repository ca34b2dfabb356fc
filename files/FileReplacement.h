#pragma once

#include <QString>

#include <functional>
#include <string>
#include <string_view>

#include "TextFile.h"

namespace tiklar {

// The points of a replacement after which a stop must still leave the file
// either as it was or with all of its new content.
enum class ReplacementStep {
    TempOpened,      // the temporary file is fresh, empty and ours alone
    OldBlockCopied,  // told after every block of the old bytes
    OldBytesCopied,  // all of them, or none with Start::Empty
    NewBytesWritten, // told after every Write
    FlushedToDisk,   // the next step puts the new file in place
    Replaced,        // done; the answer no longer changes anything
};

// Told of every step done; returning false stops the replacement there as if
// the step had failed. Fault tests and a stop asked for by the user use it.
using ReplacementHook = std::function<bool(ReplacementStep)>;

// The new content of a file is written whole into a temporary file beside it,
// "~" followed by the file's name, flushed to the disk and then renamed over the
// file in one step. So whatever happens, the file holds either its old bytes or
// all of its new content, never a part. A leftover temporary file of an earlier
// stopped run is thrown away, never put in place; while one replacement is under
// way, another of the same file waits for it, so neither loses the other's bytes.
class FileReplacement {
public:
    enum class Start {
        Empty,    // the new content replaces the old one
        OldBytes, // the new content follows the old bytes, copied as they are
    };

    // path as the user gave it (relative to the current directory or absolute).
    explicit FileReplacement(QString path, ReplacementHook hook = {});
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // A replacement not put in place is abandoned.
    ~FileReplacement();

    // Opens the temporary file and, with Start::OldBytes, copies the old bytes
    // into it; a missing file counts as empty. The new file gets the old one's
    // permission bits.
    bool Begin(Start start);
    bool Write(std::string_view bytes);
    // Flushes the new content to the disk.
    bool Finish();
    // Renames the temporary file over the file and flushes the directory, so
    // that the new content survives a power cut from here on.
    bool PutInPlace();
    // Removes the temporary file; the file stays as it was.
    void Abandon();

    // Russian, naming the file and the system's reason.
    const QString& errorText() const { return errorText_; }
    // The temporary file, as shown to the user.
    const QString& tempPath() const { return tempPath_; }

private:
    bool Failed(const char* what, const QString& path, int error);
    bool StepDone(ReplacementStep step);
    bool FindTarget();
    bool OpenTemp();
    bool CopyOldBytes(bool keepOldBytes);

    QString path_;
    QString tempPath_;
    std::string targetName_; // the file that is replaced, a symbolic link followed
    std::string tempName_;
    ReplacementHook hook_;
    FileHandle temp_;
    bool tempNamed_ = false; // the temporary name is ours to rename or remove
    QString errorText_;
};

// Appends bytes to the file, creating it when missing, through a replacement:
// afterwards the file holds either its old bytes or the old bytes followed by
// all of these, even after a kill, a full disk or a power cut.
bool AppendWhole(const char* name, std::string_view bytes, const ReplacementHook& hook = {});

} // namespace tiklar
