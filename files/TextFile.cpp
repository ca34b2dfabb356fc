#include "TextFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tiklar {

namespace {

constexpr mode_t kNewFileMode = 0666; // narrowed by the user's umask

int OpenRetrying(const char* name, int flags) {
    int fd;
    do
        fd = ::open(name, flags | O_CLOEXEC, kNewFileMode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The rename is durable only once the directory that holds both names is.
void FlushCurrentDirectory() {
    FileHandle directory(OpenRetrying(".", O_RDONLY | O_DIRECTORY));
    if (directory.IsOpen())
        directory.FlushToDisk();
}

} // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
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

FileHandle CreateEmpty(const char* name) {
    return FileHandle(OpenRetrying(name, O_WRONLY | O_CREAT | O_TRUNC));
}

FileHandle OpenForReading(const char* name) {
    return FileHandle(OpenRetrying(name, O_RDONLY));
}

bool IsMissing(const char* name) {
    struct stat status {};
    return ::lstat(name, &status) != 0 && errno == ENOENT;
}

bool CanOpenForReading(const char* name) {
    // Non-blocking, so that a pipe of that name cannot stop the trainer.
    FileHandle file(OpenRetrying(name, O_RDONLY | O_NONBLOCK));
    struct stat status {};
    return file.IsOpen() && ::fstat(file.Descriptor(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool ReplaceFile(const char* from, const char* to) {
    if (std::rename(from, to) != 0)
        return false;
    FlushCurrentDirectory();
    return true;
}

} // namespace tiklar
