#pragma once

#include <QByteArray>
#include <QIODevice>

#include "FileReplacement.h"

namespace tiklar {

// A write-only device over a file replacement that has begun, so that Qt's PDF
// writer streams its pages into the new copy beside the file. Its many small
// writes gather here and go to the copy a megabyte at a time. After a failed
// write the device takes nothing more; failed() says so and the replacement's
// errorText() tells why.
class ReplacingDevice final : public QIODevice {
public:
    explicit ReplacingDevice(FileReplacement& file) : file_(file) {}

    // Writes what has gathered.
    bool Flush();
    bool failed() const { return failed_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    FileReplacement& file_;
    QByteArray gathered_;
    bool failed_ = false;
};

} // namespace tiklar
