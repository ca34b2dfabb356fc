#pragma once

#include <QString>

#include "AnswerHistory.h"
#include "FileNames.h"
#include "FileReplacement.h"
#include "HistoryProgress.h"

namespace tiklar {

// Appends one record to the history of answers, creating it with its header
// when missing. The history grows by one line per checked answer and is never
// rewritten, so a record costs one write and one flush to the disk, however
// long the history is. The line is written with one call while the file is
// locked, so two trainers in one folder take turns and both records stay; a
// stop leaves either no trace of the record or all of it, and a record torn by
// a power cut is passed over by the reader and set apart by the next append.
// Nothing is written through a symbolic link, into anything but a regular file
// or into a file that does not start as a history. The hook is told
// TempOpened (the file is open and locked), NewBytesWritten and FlushedToDisk,
// and WaitingForWriter while another trainer holds the lock.
ReplacementResult AppendHistoryRecord(const HistoryRecord& record,
                                      const char* name = kHistoryFileName,
                                      const ReplacementHook& hook = {});
// Several records in one write, as AppendHistoryRecord does with one.
ReplacementResult AppendHistoryRecords(const std::vector<HistoryRecord>& records,
                                       const char* name = kHistoryFileName,
                                       const ReplacementHook& hook = {});

// The history in the file; a missing file is an empty history. errorText
// (Russian, naming the file) says why a file that is there could not be read.
struct HistoryFileReading {
    HistoryReading reading;
    QString errorText;
    explicit operator bool() const { return errorText.isEmpty(); }
};
HistoryFileReading ReadHistoryFile(const char* name = kHistoryFileName);

// «Мои успехи» of the history in the file followed by `after` (answers the
// file could not take), summed up as the file is read, without keeping its
// records. errorText as ReadHistoryFile's; then the progress is `after`'s.
struct HistoryFileProgress {
    HistoryProgress progress;
    QString errorText;
    explicit operator bool() const { return errorText.isEmpty(); }
};
HistoryFileProgress ProgressOfHistoryFile(const std::vector<HistoryRecord>& after = {},
                                          const char* name = kHistoryFileName);

// The box text for an answer that could not be put into the history: the
// verdict stands and the results log has it.
QString HistoryNotSavedText(const ReplacementResult& failed);

// Reads a saved history (the page's file, or another trainer's) into the one in
// the working folder: the records it has that the history lacks are appended.
// added tells how many; errorText (Russian) what went wrong.
struct HistoryImport {
    int added = 0;
    QString errorText;
    explicit operator bool() const { return errorText.isEmpty(); }
};
HistoryImport ImportHistory(const QString& savedPath, const char* name = kHistoryFileName);

} // namespace tiklar
