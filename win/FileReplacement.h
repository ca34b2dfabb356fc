#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tiklar::win {

// The points of a replacement after which a stop must still leave the file
// either as it was or with all of its new content.
enum class ReplacementStep {
    WaitingForWriter, // told every few milliseconds while another run holds the file
    TempOpened,       // the temporary file is empty and ours alone
    OldBytesRead,     // the file's old content is known (none when it is missing)
    NewBytesWritten,  // the whole new content is in the temporary file
    FlushedToDisk,    // the next step puts the new file in place
    Replaced,         // done; the answer no longer changes anything
};

// Told of every step done; returning false stops the replacement there as if
// the step had failed. Fault tests and the window's wait for another writer use it.
using ReplacementHook = std::function<bool(ReplacementStep)>;

struct ReplacementResult {
    bool done = false;
    std::string errorText; // Russian, naming the file; empty when done
    bool refused = false;  // something stands in the file's way (a link, a folder, another writer)
    explicit operator bool() const { return done; }
};

// The new content of a file given its old one (none when the file is missing).
using NewContent = std::function<std::string(const std::optional<std::string>& old)>;

// Replaces the file `name` (UTF-8, relative to the current folder) whole: the
// new content goes into `tempName` beside it, which is flushed to the disk and
// then moved over the file in one step, written through. Whatever happens, the
// file holds its old bytes or all of its new content, never a part. The
// temporary file is opened for this run alone (no other program may read or
// write it, and it is locked), so a second trainer in the same folder waits for
// the first; a leftover of a stopped run is emptied and reused. Neither the file
// nor its temporary twin is ever followed through a reparse point (a link or a
// junction): one found in either place is refused.
ReplacementResult ReplaceWhole(const std::string& name, const std::string& tempName,
                               const NewContent& content, const ReplacementHook& hook = {});

// Appends bytes to the file, creating it when missing, through "~" + name.
ReplacementResult AppendWhole(const std::string& name, std::string_view bytes,
                              const ReplacementHook& hook = {});

// A file that can be opened for reading; its content does not matter.
bool CanOpenForReading(const std::string& name);

} // namespace tiklar::win
