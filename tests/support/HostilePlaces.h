#pragma once

#include <gtest/gtest.h>

#include <QDir>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

namespace tiklar::testing {

// Places in a folder shared with others where a writer must follow no link,
// overwrite nothing planted, replace no file it may not write, and never hang.
// Each is made for a file and its temporary name, bare names in the current
// directory, beside a file of another folder ("elsewhere/victim.txt") that a
// planted link points to.
struct HostilePlace {
    const char* name;
    void (*make)(const std::string& file, const std::string& temp);
    // Root passes every permission check: as root the writer runs as nobody.
    bool unprivilegedWriter;
    // Another user's file can only be made by root.
    bool needsRoot;
    // A link as the file is written through and kept.
    bool written;
    const char* reason;   // part of the error text
    bool namesTempFolder; // the error names the temporary file and its folder
};

inline constexpr uid_t kNobody = 65534;
inline const std::string kOldContent = "old\r\n";
inline const std::string kVictimContent = "victim\r\n";

inline void PutBytes(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

inline std::string BytesOf(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool IsRoot() {
    return ::geteuid() == 0;
}

inline void LetNobodyWriteTheFolder() {
    if (IsRoot())
        ::chmod(".", 0777);
}

inline const HostilePlace kHostilePlaces[] = {
    {"a link planted as the temporary name",
     [](const std::string&, const std::string& temp) {
         std::filesystem::create_symlink("elsewhere/victim.txt", temp);
     },
     false, false, false, "находится не обычный файл", true},
    {"a leftover temporary file of another user",
     [](const std::string&, const std::string& temp) {
         PutBytes(temp, "half an ent");
         if (::chown(temp.c_str(), kNobody, kNobody) != 0)
             std::perror("chown");
     },
     false, true, false, "другого пользователя", true},
    {"a pipe as the file",
     [](const std::string& file, const std::string&) {
         std::filesystem::remove(file);
         ::mkfifo(file.c_str(), 0666);
     },
     false, false, false, "не обычный файл: записать в него нельзя", false},
    {"a pipe as the temporary name",
     [](const std::string&, const std::string& temp) { ::mkfifo(temp.c_str(), 0666); }, false,
     false, false, "находится не обычный файл", true},
    {"a read-only file",
     [](const std::string& file, const std::string&) {
         ::chmod(file.c_str(), 0444);
         LetNobodyWriteTheFolder();
         if (IsRoot() && ::chown(file.c_str(), kNobody, kNobody) != 0)
             std::perror("chown");
     },
     true, false, false, "защищён от записи", false},
    {"another user's file in a folder all may write",
     [](const std::string& file, const std::string&) {
         ::chmod(file.c_str(), 0644);
         LetNobodyWriteTheFolder();
     },
     true, true, false, "защищён от записи", false},
    {"a link as the file",
     [](const std::string& file, const std::string&) {
         std::filesystem::remove(file);
         PutBytes("elsewhere/shared.txt", kOldContent);
         std::filesystem::create_symlink("elsewhere/shared.txt", file);
     },
     false, false, true, "", false},
};

// Makes the place in the current directory: the file with old content, the
// other folder with its file, then the hostile part.
inline void MakePlace(const HostilePlace& place, const std::string& file, const std::string& temp) {
    std::filesystem::create_directory("elsewhere");
    PutBytes("elsewhere/victim.txt", kVictimContent);
    PutBytes(file, kOldContent);
    place.make(file, temp);
}

// Runs body in a forked copy of the test program as the user uid (when that is
// not this user, only root can), and gives back what it wrote to its standard
// error. None when it hung for two minutes or crashed.
inline std::optional<std::string> RunAs(uid_t uid, const std::function<void()>& body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        ::dup2(pipeEnds[1], 2);
        ::alarm(120); // far beyond any run, even on a machine under heavy load
        if (uid != ::geteuid() &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
             ::setresuid(uid, uid, uid) != 0))
            ::_exit(3);
        body();
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string text;
    char block[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], block, sizeof block)) != 0;)
        if (got > 0)
            text.append(block, static_cast<std::size_t>(got));
        else if (errno != EINTR)
            break;
    ::close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return std::nullopt;
    return text;
}

// Runs the writer in a forked copy of the test program, as nobody when asked
// and possible, and gives back what it wrote to its standard error (the error
// text; empty when it wrote the file). None when it hung or crashed.
inline std::optional<std::string> RunWriter(bool unprivileged, const std::function<void()>& body) {
    return RunAs(unprivileged && IsRoot() ? kNobody : ::geteuid(), body);
}

// A copy of a program that nobody may run wherever the build lies (a checkout
// in a folder only its owner may enter, such as root's home): in a folder of
// its own under the system's temporary one, every folder on the way open to all.
class CopyForEveryone {
public:
    explicit CopyForEveryone(const std::string& program) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "tiklar-program-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            ADD_FAILURE() << "cannot make a folder for the copy of " << program;
            return;
        }
        folder_ = pattern;
        path_ = (fs::path(folder_) / fs::path(program).filename()).string();
        std::error_code error;
        fs::permissions(folder_, fs::perms(0755), error);
        if (!error)
            fs::copy_file(program, path_, error);
        if (!error)
            fs::permissions(path_, fs::perms(0755), error);
        if (error)
            ADD_FAILURE() << "cannot copy " << program << " to " << folder_ << ": "
                          << error.message();
        for (fs::path on = fs::path(folder_).parent_path(); on != on.root_path();
             on = on.parent_path()) {
            struct stat status {};
            if (::stat(on.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0)
                ADD_FAILURE() << "other users cannot enter " << on
                              << "; set TMPDIR to a folder that they can enter";
        }
    }
    ~CopyForEveryone() {
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }
    CopyForEveryone(const CopyForEveryone&) = delete;
    CopyForEveryone& operator=(const CopyForEveryone&) = delete;

    const char* Path() const { return path_.c_str(); }

private:
    std::string folder_;
    std::string path_;
};

// Why the place cannot be tried here; empty when it can.
inline std::string CannotTry(const HostilePlace& place) {
    if (place.needsRoot && !IsRoot())
        return "another user's file can only be made by root";
    return {};
}

// After the writer: its error, and everything at the place as it was (or, for
// a link as the file, the link kept and written through).
inline void ExpectPlaceKept(const HostilePlace& place, const std::string& file,
                            const std::string& temp, const std::optional<std::string>& error) {
    SCOPED_TRACE(place.name);
    ASSERT_TRUE(error.has_value()) << "the writer hung or crashed";
    EXPECT_EQ(BytesOf("elsewhere/victim.txt"), kVictimContent) << "the other folder's file";
    if (place.written) {
        EXPECT_EQ(*error, "");
        EXPECT_TRUE(std::filesystem::is_symlink(file)) << "the link became a file";
        EXPECT_NE(BytesOf("elsewhere/shared.txt"), kOldContent) << "nothing written through it";
        EXPECT_FALSE(std::filesystem::exists(temp));
        return;
    }
    EXPECT_NE(error->find(place.reason), std::string::npos) << *error;
    if (place.namesTempFolder) {
        const std::string named = "\"" + temp + "\" в папке \"" + QDir::currentPath().toStdString();
        EXPECT_NE(error->find(named), std::string::npos) << *error;
    }
    const auto status = std::filesystem::symlink_status(file);
    if (std::filesystem::is_regular_file(status)) {
        EXPECT_EQ(BytesOf(file), kOldContent) << "the file changed";
    } else {
        EXPECT_TRUE(std::filesystem::is_fifo(status)) << "the pipe is gone";
    }
    // What was planted under the temporary name stays; no other is left behind.
    const auto tempStatus = std::filesystem::symlink_status(temp);
    EXPECT_EQ(std::filesystem::exists(tempStatus), place.namesTempFolder) << "the temporary name";
    if (std::filesystem::is_regular_file(tempStatus)) {
        EXPECT_EQ(BytesOf(temp), "half an ent") << "the leftover changed";
    }
}

} // namespace tiklar::testing
