#include "FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "SystemReason.h"
#include "TextFile.h"

namespace tiklar {

namespace {

constexpr mode_t kNewFileMode = 0666; // narrowed by the user's umask

// Large enough that the copy of a big file costs few calls, small enough that a
// stop asked for between two blocks is seen at once.
constexpr std::size_t kCopyBlock = 16 * 1024 * 1024;
constexpr std::size_t kReadBlock = 1024 * 1024;

// Short enough that a waiting run follows the other writer at once and sees a
// stop asked for, long enough to cost nothing while it waits.
constexpr std::chrono::milliseconds kLockPoll(10);

int OpenRetrying(const char* name, int flags) {
    int fd;
    do
        fd = ::open(name, flags | O_CLOEXEC, kNewFileMode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Everything before the last slash, the slash included; empty for a bare name.
std::string DirectoryPart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

QString TempNameFor(const QString& path, FileReplacement::TempName naming) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype kept = naming == FileReplacement::TempName::FirstLetterReplaced ? 2 : 1;
    return path.left(slash + 1) + u'~' + path.mid(slash + kept);
}

// The rename is durable only once the directory that holds both names is. A
// directory that cannot be flushed (some file systems refuse) leaves nothing
// more to try: the rename itself has been done.
void FlushDirectoryOf(const std::string& path) {
    const std::string directory = DirectoryPart(path);
    FileHandle handle(
        OpenRetrying(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY));
    if (handle.IsOpen())
        handle.FlushToDisk();
}

// The kernel copies without the bytes passing through the program, and shares
// the blocks instead where the file system can; elsewhere the copy falls back to
// reading and writing.
enum class Copied { All, Failed, Stopped, NotSupported };

Copied CopyInKernel(int from, int to, const std::function<bool()>& blockDone) {
    for (bool first = true;; first = false) {
        const ssize_t got = ::copy_file_range(from, nullptr, to, nullptr, kCopyBlock, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && first &&
            (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP ||
             errno == EPERM))
            return Copied::NotSupported;
        if (got < 0)
            return Copied::Failed;
        if (got == 0)
            return Copied::All;
        if (!blockDone())
            return Copied::Stopped;
    }
}

Copied CopyThroughBuffer(FileHandle& from, FileHandle& to, const std::function<bool()>& blockDone) {
    std::vector<char> block(kReadBlock);
    for (;;) {
        const long got = from.Read(block.data(), block.size());
        if (got < 0)
            return Copied::Failed;
        if (got == 0)
            return Copied::All;
        if (!to.WriteAll(std::string_view(block.data(), static_cast<std::size_t>(got))))
            return Copied::Failed;
        if (!blockDone())
            return Copied::Stopped;
    }
}

QString InItsFolder(const QString& path) {
    const QFileInfo file(path);
    return "\"" + file.fileName() + "\" в папке \"" +
           QDir::toNativeSeparators(file.absolutePath()) + "\"";
}

} // namespace

FileReplacement::FileReplacement(QString path, ReplacementHook hook, TempName tempName)
    : path_(std::move(path)), tempPath_(TempNameFor(path_, tempName)),
      targetName_(QFile::encodeName(path_).toStdString()), tempNaming_(tempName),
      hook_(std::move(hook)) {}

FileReplacement::~FileReplacement() {
    Abandon();
}

bool FileReplacement::Failed(const char* what, const QString& path, int error) {
    errorText_ = QString::fromUtf8(what) + " \"" + path + "\"" + EndedWithReason(error);
    return false;
}

bool FileReplacement::Refused(QString text) {
    errorText_ = std::move(text);
    refused_ = true;
    return false;
}

// "~name" in the folder "/full/path": someone sitting at a shared folder has to
// find that file to take it away.
QString FileReplacement::TempInItsFolder() const {
    return InItsFolder(tempPath_);
}

QString FileReplacement::NameInItsFolder() const {
    return InItsFolder(path_);
}

ReplacementResult FileReplacement::Result(bool done) const {
    if (done)
        return {true, {}, false};
    return {false, errorText_, refused_};
}

bool FileReplacement::StepDone(ReplacementStep step) {
    if (!hook_ || hook_(step))
        return true;
    errorText_ = "Запись файла \"" + path_ + "\" остановлена.";
    return false;
}

bool FileReplacement::Begin(Start start) {
    return FindTarget() && OpenTemp() && StepDone(ReplacementStep::TempOpened) &&
           CopyOldBytes(start == Start::OldBytes) && StepDone(ReplacementStep::OldBytesCopied);
}

FileReplacement* FileReplacement::BeginInOrder(std::initializer_list<FileReplacement*> files,
                                               Start start) {
    std::vector<FileReplacement*> ordered(files);
    for (FileReplacement* file : ordered)
        if (!file->FindTarget())
            return file;
    std::sort(ordered.begin(), ordered.end(),
              [](const FileReplacement* a, const FileReplacement* b) {
                  return a->lockOrder_ < b->lockOrder_;
              });
    for (FileReplacement* file : ordered)
        if (!file->Begin(start))
            return file;
    return nullptr;
}

// A symbolic link at the file's name is followed only where no one else could
// have put it there: a link of this user's own (or root's) in a folder that only
// this user (or root) may change. Anywhere else it may have been planted by
// another user to make this run rewrite a file of its own, so it is refused and
// nothing it points to is opened. A followed link stays a link: the file it
// points to is the one replaced, through a temporary file beside that file.
// Only a regular file is replaced, so that no temporary file is ever made beside
// a device or inside a directory and no pipe is ever opened; and only one this
// user may write, as writing it in place would have required: the rename itself
// asks only for the folder.
bool FileReplacement::FindTarget() {
    if (targetFound_)
        return true;
    struct stat status {};
    if (::lstat(targetName_.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        if (const QString refusal = LinkRefusal(status); !refusal.isEmpty())
            return Refused(refusal);
        char resolved[PATH_MAX];
        if (!::realpath(targetName_.c_str(), resolved))
            return Failed("Не удалось найти файл, на который указывает ссылка", path_, errno);
        targetName_ = resolved;
        tempPath_ = TempNameFor(QFile::decodeName(resolved), tempNaming_);
    }
    tempName_ = QFile::encodeName(tempPath_).toStdString();
    const std::string folder = DirectoryPart(tempName_);
    // A folder that cannot be found orders first; creating the temporary file
    // in it then fails and says why.
    struct stat folderStatus {};
    ::stat(folder.empty() ? "." : folder.c_str(), &folderStatus);
    lockOrder_ = {folderStatus.st_dev, folderStatus.st_ino, tempName_.substr(folder.size())};
    if (::lstat(targetName_.c_str(), &status) != 0) {
        targetFound_ = true; // a missing file is started afresh; other failures show on opening
        return true;
    }
    if (S_ISLNK(status.st_mode))
        return Refused(LinkPlantedText()); // put there since the link was resolved
    if (!S_ISREG(status.st_mode))
        return Refused("\"" + path_ + "\" не обычный файл: записать в него нельзя.");
    if (::faccessat(AT_FDCWD, targetName_.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return errno == EACCES ? Refused("Файл \"" + path_ +
                                         "\" защищён от записи: у этого пользователя нет права "
                                         "изменять его.")
                               : Failed("Не удалось открыть файл", path_, errno);
    targetFound_ = true;
    return true;
}

// Empty when the link found at the file's name (link, as lstat gives it) may be
// followed; otherwise the refusal, which says whose link it is and what to do.
QString FileReplacement::LinkRefusal(const struct stat& link) const {
    const uid_t user = ::geteuid();
    if (link.st_uid != user && link.st_uid != 0)
        return LinkPlantedText();
    const std::string folder = DirectoryPart(targetName_);
    struct stat folderStatus {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &folderStatus) == 0 &&
        (folderStatus.st_uid == user || folderStatus.st_uid == 0) &&
        (folderStatus.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return {};
    return NameInItsFolder() +
           " — символическая ссылка в папке, куда могут писать и другие пользователи: "
           "её могли подменить, поэтому программа через неё не записывает. Положите на место "
           "ссылки сам файл или работайте в папке, где он лежит.";
}

QString FileReplacement::LinkPlantedText() const {
    return NameInItsFolder() +
           " — символическая ссылка, которую сделал другой пользователь: программа через "
           "такие ссылки не записывает, чтобы не испортить файл, на который она указывает. "
           "Ссылку нужно убрать (её может удалить тот, кто её сделал, или учитель), после "
           "чего файл будет создан заново.";
}

// The temporary file is locked for as long as it is written and until it has
// been renamed. It is only ever created afresh, never opened through a link, so
// nothing planted under its name is written. A run that finds the name taken by
// a regular file waits for its lock; one that then gets the lock on a name that
// meanwhile went away (renamed into place or removed by its owner) starts
// again; one that finds a file nobody holds has found the leftover of a stopped
// run and removes it when it is this user's own.
bool FileReplacement::OpenTemp() {
    for (;;) {
        FileHandle file(OpenRetrying(tempName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW));
        const bool created = file.IsOpen();
        if (!created) {
            if (errno != EEXIST)
                return Failed("Не удалось создать временный файл", tempPath_, errno);
            struct stat found {};
            if (::lstat(tempName_.c_str(), &found) != 0) {
                if (errno == ENOENT)
                    continue; // its owner has just renamed or removed it
                return Failed("Не удалось открыть оставшийся временный файл", tempPath_, errno);
            }
            if (!S_ISREG(found.st_mode))
                return Refused("На месте временного файла " + TempInItsFolder() +
                               " находится не обычный файл (ссылка, канал или папка); его "
                               "нужно убрать.");
            // Reading is enough for the lock, and opens another user's file too.
            file = FileHandle(OpenRetrying(tempName_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
            if (!file.IsOpen()) {
                if (errno == ENOENT)
                    continue;
                if (found.st_uid != ::geteuid())
                    return Refused("Файл " + TempInItsFolder() +
                                   " остался от записи другого пользователя, и удалить его "
                                   "нельзя; его нужно убрать.");
                return Failed("Не удалось открыть оставшийся временный файл", tempPath_, errno);
            }
        }
        if (!Lock(file))
            return false;
        struct stat opened {};
        struct stat named {};
        if (::fstat(file.Descriptor(), &opened) != 0)
            return Failed("Не удалось создать временный файл", tempPath_, errno);
        if (::lstat(tempName_.c_str(), &named) != 0 || !SameFile(opened, named))
            continue;
        if (!created) {
            if (opened.st_uid != ::geteuid())
                return Refused("Файл " + TempInItsFolder() +
                               " остался от прерванной записи другого пользователя, и удалить "
                               "его нельзя; его нужно убрать.");
            if (::unlink(tempName_.c_str()) != 0)
                return Refused("Не удалось удалить оставшийся временный файл " + TempInItsFolder() +
                               EndedWithReason(errno));
            continue;
        }
        temp_ = std::move(file);
        tempNamed_ = true;
        return true;
    }
}

bool WaitForWriterLock(int descriptor, const ReplacementHook& hook) {
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return true;
        if (hook && !hook(ReplacementStep::WaitingForWriter))
            return false;
        std::this_thread::sleep_for(kLockPoll);
    }
}

bool FileReplacement::Lock(const FileHandle& file) {
    if (WaitForWriterLock(file.Descriptor(), hook_))
        return true;
    return Refused("Файл \"" + path_ + "\" всё ещё записывает другая программа.");
}

// The new file takes over the old one's permission bits, and its owner where
// that can be given; only the bytes are copied when they are kept. What is read
// is the file found at the start, never a link put at its name since.
bool FileReplacement::CopyOldBytes(bool keepOldBytes) {
    struct stat status {};
    if (::lstat(targetName_.c_str(), &status) != 0)
        return errno == ENOENT || Failed("Не удалось открыть файл", path_, errno);
    if (!S_ISREG(status.st_mode))
        return Refused(S_ISLNK(status.st_mode)
                           ? LinkPlantedText()
                           : "\"" + path_ + "\" не обычный файл: записать в него нельзя.");
    if (::fchmod(temp_.Descriptor(), status.st_mode & 07777) != 0)
        return Failed("Не удалось задать права временного файла", tempPath_, errno);
    // Only root can give the file back to its owner; anyone else owns it anyway.
    if (::geteuid() == 0 && ::fchown(temp_.Descriptor(), status.st_uid, status.st_gid) != 0)
        return Failed("Не удалось задать владельца временного файла", tempPath_, errno);
    if (!keepOldBytes)
        return true;
    std::optional<FileHandle> opened = OpenOld();
    if (!opened)
        return false;
    FileHandle old = std::move(*opened);
    if (!old.IsOpen())
        return true; // gone since: nothing to copy
    const auto blockDone = [this] { return StepDone(ReplacementStep::OldBlockCopied); };
    Copied copied = CopyInKernel(old.Descriptor(), temp_.Descriptor(), blockDone);
    if (copied == Copied::NotSupported)
        copied = CopyThroughBuffer(old, temp_, blockDone);
    if (copied == Copied::Failed)
        return Failed("Не удалось скопировать прежнее содержимое файла", path_, errno);
    return copied == Copied::All;
}

// Non-blocking, so that a pipe put in the file's place meanwhile cannot stop the
// run; never through a link, so that one put there meanwhile opens nothing.
std::optional<FileHandle> FileReplacement::OpenOld() {
    FileHandle old(OpenRetrying(targetName_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW));
    struct stat status {};
    if (old.IsOpen() && ::fstat(old.Descriptor(), &status) == 0 && S_ISREG(status.st_mode))
        return old;
    if (old.IsOpen()) {
        Refused("\"" + path_ + "\" не обычный файл: записать в него нельзя.");
        return std::nullopt;
    }
    if (errno == ENOENT)
        return old;
    if (errno == ELOOP)
        Refused(LinkPlantedText());
    else
        Failed("Не удалось открыть файл", path_, errno);
    return std::nullopt;
}

bool FileReplacement::Write(std::string_view bytes) {
    if (!temp_.WriteAll(bytes))
        return Failed("Не удалось записать файл", path_, errno);
    // The disk starts on what is written while the caller composes what
    // follows, so that the flush at the end waits only for the last of it.
    // Only a start: a system that cannot leaves it all to that flush.
    ::sync_file_range(temp_.Descriptor(), 0, 0, SYNC_FILE_RANGE_WRITE);
    return StepDone(ReplacementStep::NewBytesWritten);
}

bool FileReplacement::Finish() {
    if (!temp_.FlushToDisk())
        return Failed("Не удалось записать файл", path_, errno);
    return StepDone(ReplacementStep::FlushedToDisk);
}

bool FileReplacement::PutInPlace() {
    if (::rename(tempName_.c_str(), targetName_.c_str()) != 0)
        return Failed("Не удалось заменить файл", path_, errno);
    tempNamed_ = false;
    FlushDirectoryOf(targetName_);
    temp_.Close(); // the new file is in place and whole: its close cannot lose it
    StepDone(ReplacementStep::Replaced);
    return true;
}

void FileReplacement::Abandon() {
    // Removed before the lock goes, so that no one waiting takes it for a leftover.
    if (tempNamed_)
        ::unlink(tempName_.c_str());
    tempNamed_ = false;
    temp_.Close();
}

ReplacementResult AppendWhole(const char* name, std::string_view bytes,
                              const ReplacementHook& hook) {
    FileReplacement file(QString::fromUtf8(name), hook);
    return file.Result(file.Begin(FileReplacement::Start::OldBytes) && file.Write(bytes) &&
                       file.Finish() && file.PutInPlace());
}

} // namespace tiklar
