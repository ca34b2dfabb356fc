#pragma once

#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "TextFile.h"

namespace tiklar {

// The points of a replacement after which a stop must still leave the file
// either as it was or with all of its new content.
enum class ReplacementStep {
    WaitingForWriter, // told every few milliseconds while another run holds the file
    TempOpened,       // the temporary file is fresh, empty and ours alone
    OldBlockCopied,   // told after every block of the old bytes
    OldBytesCopied,   // all of them, or none with Start::Empty
    NewBytesWritten,  // told after every Write
    FlushedToDisk,    // the next step puts the new file in place
    Replaced,         // done; the answer no longer changes anything
};

// Told of every step done; returning false stops the replacement there as if
// the step had failed. Fault tests, a stop asked for by the user and a window
// that shows the wait for another writer use it.
using ReplacementHook = std::function<bool(ReplacementStep)>;

// Takes the writer's lock of an open file without blocking in the system, so
// that a stop asked for or a window that shows the wait is told every few
// milliseconds through the hook; false when the hook ended the wait. Where the
// file system offers no locks the writer goes on without one.
bool WaitForWriterLock(int descriptor, const ReplacementHook& hook);

// What a replacement came to. A refusal lies in what stands at the file's place
// (a link as the temporary name, a pipe, a file this user may not write, another
// user's leftover) or in another writer that did not finish, and its text says
// what is in the way; any other failure is the system's (the disk, the folder).
struct ReplacementResult {
    bool done = false;
    QString errorText; // Russian, naming the file; empty when done
    bool refused = false;
    explicit operator bool() const { return done; }
};

// The new content of a file is written whole into a temporary file beside it,
// "~" followed by the file's name, flushed to the disk and then renamed over the
// file in one step. So whatever happens, the file holds either its old bytes or
// all of its new content, never a part. A leftover temporary file of an earlier
// stopped run is thrown away, never put in place; while one replacement is under
// way, another of the same file waits for it, so neither loses the other's bytes.
// In a folder shared with others nothing planted there is followed or
// overwritten: the temporary file is always created anew, and only a regular
// file that this user may write is replaced.
class FileReplacement {
public:
    enum class Start {
        Empty,    // the new content replaces the old one
        OldBytes, // the new content follows the old bytes, copied as they are
    };
    enum class TempName {
        Prefixed,            // "~" followed by the file's name
        FirstLetterReplaced, // the name with its first letter replaced by "~"
    };

    // path as the user gave it (relative to the current directory or absolute).
    explicit FileReplacement(QString path, ReplacementHook hook = {},
                             TempName tempName = TempName::Prefixed);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // A replacement not put in place is abandoned.
    ~FileReplacement();

    // Opens the temporary file and, with Start::OldBytes, copies the old bytes
    // into it; a missing file counts as empty. The new file gets the old one's
    // permission bits.
    bool Begin(Start start);
    // Begins several replacements, taking their locks in one order shared by
    // every run (the folder's device and inode, then the name), so that two runs
    // needing the same files in any order never wait for each other for ever.
    // Null when all have begun, otherwise the one that failed.
    static FileReplacement* BeginInOrder(std::initializer_list<FileReplacement*> files,
                                         Start start);
    // The old content, for a replacement that copies part of it itself: a
    // handle closed when there is no file yet, none when it cannot be read.
    std::optional<FileHandle> OpenOld();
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
    ReplacementResult Result(bool done) const;
    // The temporary file, as shown to the user.
    const QString& tempPath() const { return tempPath_; }

private:
    bool Failed(const char* what, const QString& path, int error);
    bool Refused(QString text);
    QString TempInItsFolder() const;
    QString NameInItsFolder() const;
    QString LinkRefusal(const struct stat& link) const;
    QString LinkPlantedText() const;
    bool StepDone(ReplacementStep step);
    bool FindTarget();
    bool OpenTemp();
    bool Lock(const FileHandle& file);
    bool CopyOldBytes(bool keepOldBytes);

    QString path_;
    QString tempPath_;
    std::string targetName_; // the file that is replaced, a symbolic link followed
    std::string tempName_;
    TempName tempNaming_;
    ReplacementHook hook_;
    FileHandle temp_;
    bool targetFound_ = false;
    // The temporary file's folder and name: the order in which locks are taken.
    std::tuple<dev_t, ino_t, std::string> lockOrder_;
    bool tempNamed_ = false; // the temporary name is ours to rename or remove
    QString errorText_;
    bool refused_ = false;
};

// Appends bytes to the file, creating it when missing, through a replacement:
// afterwards the file holds either its old bytes or the old bytes followed by
// all of these, even after a kill, a full disk or a power cut.
ReplacementResult AppendWhole(const char* name, std::string_view bytes,
                              const ReplacementHook& hook = {});

} // namespace tiklar
