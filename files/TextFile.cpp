/*
 * Wraps POSIX descriptors for reading and writing files and encodes text to Windows-1251. An
 * opened descriptor goes straight into a FileHandle, its single owner, where a negative fd_ means
 * nothing is held. Open, read and write are repeated when a signal interrupts them; fsync and
 * close are not.
 */
#include "TextFile.h"

#include <QStringEncoder>

#include "CodePageCheck.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tiklar {

namespace {

int OpenRetrying(const char* name, int flags) {
    int fd;
    do
        fd = ::open(name, flags | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

QByteArray ToWindows1251(const QString& text) {
    QStringEncoder encoder(kFileCodePage);
    return encoder.encode(text);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        // The handle's own descriptor is closed first, or it would leak; the source is then
        // emptied so that its destructor cannot close the one just taken.
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileHandle::~FileHandle() {
    Close();
}

bool FileHandle::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // A write may accept only part: if 4 of 10 bytes went out, the next round sends the other
        // 6.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

long FileHandle::Read(char* buffer, std::size_t size) {
    ssize_t got;
    do
        got = ::read(fd_, buffer, size);
    while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

bool FileHandle::FlushToDisk() {
    return ::fsync(fd_) == 0;
}

bool FileHandle::Close() {
    if (fd_ < 0)
        return true;
    // After a failed close the descriptor is gone all the same; retrying could
    // close a descriptor opened meanwhile.
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return closed;
}

FileHandle OpenForReading(const char* name) {
    return FileHandle(OpenRetrying(name, O_RDONLY | O_NONBLOCK));
}

bool IsMissing(const char* name) {
    struct stat status {};
    // lstat does not follow links, so a dangling link counts as present, as does a name that fails
    // with another error.
    return ::lstat(name, &status) != 0 && errno == ENOENT;
}

bool CanOpenForReading(const char* name) {
    // Non-blocking, so that a pipe of that name cannot stop the trainer.
    FileHandle file(OpenRetrying(name, O_RDONLY | O_NONBLOCK));
    // Opening a directory read-only succeeds, so the type has to be checked too.
    struct stat status {};
    return file.IsOpen() && ::fstat(file.Descriptor(), &status) == 0 && !S_ISDIR(status.st_mode);
}

} // namespace tiklar
