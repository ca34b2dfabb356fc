#pragma once

#include <QString>

#include "FileReplacement.h"
#include "SheetOutcome.h"

namespace tiklar {

// How the sheet and its key (when there is one) of a run leave their copies
// beside their places. The key takes its place first: a stop between the two
// steps then leaves a key whose last run is not yet in the sheet, and that run
// names the seed that draws its tasks again; the other order could leave tasks
// in the sheet that no key answers and no seed reproduces.
class SheetCommit {
public:
    // nothingWritten ends every text of a run that leaves both files as they
    // were: " PDF не записан.".
    SheetCommit(FileReplacement& sheet, FileReplacement* key, QString nothingWritten)
        : sheet_(sheet), key_(key), nothingWritten_(std::move(nothingWritten)) {}

    // Throws both copies away: Stopped when a stop has been asked for, else
    // Failed with reason (which names the file and why).
    SheetOutcome TakeBack(const QString& reason);
    // The failed file's own reason.
    SheetOutcome TakeBack(const FileReplacement& failed) { return TakeBack(failed.errorText()); }

    // Both copies are whole and on the disk: the key, then the sheet, take
    // their places. Should the sheet fail once the key is in place, the text is
    // the sheet's reason followed by keyAlone, which says how to mend it.
    SheetOutcome PutInPlace(const QString& keyAlone);

private:
    FileReplacement& sheet_;
    FileReplacement* key_;
    QString nothingWritten_;
};

} // namespace tiklar
