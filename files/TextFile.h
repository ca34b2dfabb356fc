#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string_view>

namespace tiklar {

// Every line the trainer writes into a text file ends with these two bytes.
inline constexpr std::string_view kLineEnd = "\r\n";

// The trainer's text files are in the single-byte Cyrillic code page; the
// programs make sure at start that Qt has its encoder (CodePageCheck.h).
QByteArray ToWindows1251(const QString& text);

// A file descriptor that is closed when it goes out of scope. The results log
// needs what a buffered stream hides: flushing to the disk and a close whose
// failure is seen.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // Writes all bytes, however many calls the system needs for them.
    bool WriteAll(std::string_view bytes);
    // Reads up to size bytes; 0 at the end, -1 on an error.
    long Read(char* buffer, std::size_t size);
    bool FlushToDisk();
    bool Close();

private:
    int fd_ = -1;
};

// Names are UTF-8 paths relative to the current directory.
// A regular file that can be opened for reading; its content does not matter.
bool CanOpenForReading(const char* name);
// Opens a file for reading without waiting for a writer, should it be a pipe;
// a closed handle when it cannot be opened (errno says why).
FileHandle OpenForReading(const char* name);
bool IsMissing(const char* name);
} // namespace tiklar
