#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tiklar {

// A file that one run appends to in large chunks and can take back whole: it
// keeps the size the file had when opened, so a failed run leaves the file as it
// was (a file the run created is removed again). The caller hands over whole
// entries only, so every chunk on disk ends at the end of an entry.
class AppendingFile {
public:
    explicit AppendingFile(const QString& path);
    AppendingFile(const AppendingFile&) = delete;
    AppendingFile& operator=(const AppendingFile&) = delete;

    // Opens for appending, creating the file when missing. False on failure,
    // with the reason in errorText().
    bool Open();
    // Takes the bytes; writes once a few megabytes have gathered.
    bool Append(const QByteArray& bytes);
    // Writes what is left and closes the file.
    bool Finish();
    // Puts the file back to its state before Open; false when that failed too.
    // Does nothing to a file that never opened.
    bool Rollback();
    // Russian, naming the file and the system's reason.
    const QString& errorText() const { return errorText_; }

private:
    bool WriteGathered();

    QFile file_;
    QByteArray gathered_;
    qint64 sizeBefore_ = 0;
    bool existedBefore_ = false;
    bool opened_ = false;
    QString errorText_;
};

} // namespace tiklar
