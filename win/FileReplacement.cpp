#include "FileReplacement.h"

#include <windows.h>

#include <chrono>
#include <thread>

#include "WideText.h"

namespace tiklar::win {

namespace {

// Short enough that a waiting run follows the other writer at once, long
// enough to cost nothing while it waits.
constexpr std::chrono::milliseconds kWaitPoll(10);

// Closed when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    void Reset(HANDLE handle) {
        Close();
        handle_ = handle;
    }
    void Close() {
        if (IsOpen())
            CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// The system's reason, without the line end it comes with.
std::string SystemReason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = length ? std::wstring(text, length) : L"ошибка " + std::to_wstring(error);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' ||
                               reason.back() == L' ' || reason.back() == L'.'))
        reason.pop_back();
    return Narrow(reason);
}

class Replacement {
public:
    Replacement(const std::string& name, const std::string& tempName, const ReplacementHook& hook)
        : name_(name), tempName_(tempName), path_(Widen(name)), tempPath_(Widen(tempName)),
          hook_(hook) {}
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    // A replacement not put in place is abandoned: its temporary file goes.
    ~Replacement() {
        if (tempNamed_) {
            FILE_DISPOSITION_INFO remove{TRUE};
            SetFileInformationByHandle(temp_.Get(), FileDispositionInfo, &remove, sizeof remove);
        }
    }

    ReplacementResult Run(const NewContent& content) {
        std::optional<std::string> old;
        if (!OpenTemp() || !StepDone(ReplacementStep::TempOpened) || !ReadOld(old) ||
            !StepDone(ReplacementStep::OldBytesRead) || !WriteTemp(content(old)) ||
            !StepDone(ReplacementStep::NewBytesWritten) || !Flush() ||
            !StepDone(ReplacementStep::FlushedToDisk) || !PutInPlace())
            return {false, errorText_, refused_};
        StepDone(ReplacementStep::Replaced);
        return {true, {}, false};
    }

private:
    bool Failed(const char* what, const std::string& name, DWORD error) {
        errorText_ = std::string(what) + " \"" + name + "\": " + SystemReason(error) + ".";
        return false;
    }
    bool Refused(std::string text) {
        errorText_ = std::move(text);
        refused_ = true;
        return false;
    }
    bool StepDone(ReplacementStep step) {
        if (!hook_ || hook_(step))
            return true;
        errorText_ = "Запись файла \"" + name_ + "\" остановлена.";
        return false;
    }

    // A link or a junction in the file's place is refused, as is a folder.
    bool Refusable(HANDLE file, const std::string& name) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(file, &info))
            return !Failed("Не удалось открыть файл", name, GetLastError());
        if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return !Refused("На месте файла \"" + name +
                            "\" находится ссылка; по ссылкам тренажёр не пишет, её нужно убрать.");
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return !Refused("\"" + name + "\" не обычный файл: записать в него нельзя.");
        return false;
    }

    // Opened for this run alone: no other program may read or write it while it
    // is written, and it may only be renamed or removed, which this run does
    // itself. A second run finds it in use and waits.
    HANDLE OpenTempOnce(DWORD disposition) {
        return CreateFileW(tempPath_.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                           FILE_SHARE_DELETE, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    }

    bool OpenTemp() {
        for (;;) {
            HANDLE opened = OpenTempOnce(CREATE_NEW);
            DWORD error = GetLastError();
            if (opened == INVALID_HANDLE_VALUE && error == ERROR_FILE_EXISTS) {
                // A leftover of a stopped run, or another run's file still in use.
                opened = OpenTempOnce(OPEN_EXISTING);
                error = GetLastError();
                if (opened == INVALID_HANDLE_VALUE && error == ERROR_FILE_NOT_FOUND)
                    continue; // its owner has just put it in place
            }
            if (opened == INVALID_HANDLE_VALUE &&
                (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)) {
                if (!Wait())
                    return false;
                continue;
            }
            if (opened == INVALID_HANDLE_VALUE)
                return Failed("Не удалось создать временный файл", tempName_, error);
            temp_.Reset(opened);
            if (Refusable(temp_.Get(), tempName_))
                return false;
            tempNamed_ = true;
            // Locked as well, for file systems that keep locks but not share modes.
            OVERLAPPED whole{};
            if (!LockFileEx(temp_.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                            MAXDWORD, MAXDWORD, &whole)) {
                tempNamed_ = false;
                temp_.Close();
                if (!Wait())
                    return false;
                continue;
            }
            // An emptied leftover: its old bytes never reach the file.
            FILE_END_OF_FILE_INFO empty{};
            if (!SetFileInformationByHandle(temp_.Get(), FileEndOfFileInfo, &empty, sizeof empty))
                return Failed("Не удалось очистить временный файл", tempName_, GetLastError());
            return true;
        }
    }

    bool Wait() {
        if (hook_ && !hook_(ReplacementStep::WaitingForWriter))
            return Refused("Файл \"" + name_ + "\" всё ещё записывает другая программа.");
        std::this_thread::sleep_for(kWaitPoll);
        return true;
    }

    // Only a missing file counts as empty; one that exists but cannot be read
    // must not be replaced by a file without its bytes.
    bool ReadOld(std::optional<std::string>& old) {
        Handle file(CreateFileW(path_.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!file.IsOpen()) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND)
                return true;
            return Failed("Не удалось открыть файл", name_, error);
        }
        if (Refusable(file.Get(), name_))
            return false;
        std::string bytes;
        char block[64 * 1024];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(file.Get(), block, sizeof block, &got, nullptr))
                return Failed("Не удалось прочитать файл", name_, GetLastError());
            if (got == 0)
                break;
            bytes.append(block, got);
        }
        old = std::move(bytes);
        return true;
    }

    bool WriteTemp(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const DWORD chunk =
                static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
            DWORD written = 0;
            if (!WriteFile(temp_.Get(), bytes.data() + done, chunk, &written, nullptr) ||
                written == 0)
                return Failed("Не удалось записать файл", name_, GetLastError());
            done += written;
        }
        return true;
    }

    bool Flush() {
        return FlushFileBuffers(temp_.Get()) ||
               Failed("Не удалось записать файл", name_, GetLastError());
    }

    // The move is written through: it is on the disk when the call returns.
    bool PutInPlace() {
        if (!MoveFileExW(tempPath_.c_str(), path_.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return Failed("Не удалось заменить файл", name_, GetLastError());
        tempNamed_ = false;
        temp_.Close();
        return true;
    }

    std::string name_;
    std::string tempName_;
    std::wstring path_;
    std::wstring tempPath_;
    const ReplacementHook& hook_;
    Handle temp_;
    bool tempNamed_ = false;
    std::string errorText_;
    bool refused_ = false;
};

// "~" before the last part of the name.
std::string PrefixedTempName(const std::string& name) {
    const auto slash = name.find_last_of("/\\");
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return name.substr(0, start) + '~' + name.substr(start);
}

} // namespace

ReplacementResult ReplaceWhole(const std::string& name, const std::string& tempName,
                               const NewContent& content, const ReplacementHook& hook) {
    Replacement replacement(name, tempName, hook);
    return replacement.Run(content);
}

ReplacementResult AppendWhole(const std::string& name, std::string_view bytes,
                              const ReplacementHook& hook) {
    return ReplaceWhole(
        name, PrefixedTempName(name),
        [bytes](const std::optional<std::string>& old) {
            return old.value_or(std::string()).append(bytes);
        },
        hook);
}

bool CanOpenForReading(const std::string& name) {
    Handle file(CreateFileW(Widen(name).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.IsOpen();
}

} // namespace tiklar::win
