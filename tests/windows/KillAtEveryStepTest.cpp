// A replacement killed at every step, and two trainers writing one file at
// once: real processes of this program, started under wine like the trainer.
//   kill_tests --stop-at=N   (run in a folder) puts "NEW" first in the results
//                            log and kills itself when told its N-th step
//   kill_tests --hold=NAME   puts "FIRST" first in the log, holding its
//                            temporary file until the event NAME is set
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "FileCases.h"
#include "FileNames.h"
#include "FileReplacement.h"
#include "TrainerFiles.h"
#include "WideText.h"

namespace {

using namespace tiklar;
using namespace tiklar::testing;
using tiklar::win::ReplacementStep;
using tiklar::win::Widen;

constexpr DWORD kChildDeadline = 60'000;

std::optional<std::string> ReadBytes(const std::string& name) {
    std::ifstream in(std::filesystem::path(Widen(name)), std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& name, const std::string& bytes) {
    std::ofstream(std::filesystem::path(Widen(name)), std::ios::binary) << bytes;
}

std::wstring ThisProgram() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// A child run of this program in the current folder, ended by the deadline at the latest.
class Child {
public:
    explicit Child(const std::wstring& argument) {
        std::wstring line = L"\"" + ThisProgram() + L"\" " + argument;
        STARTUPINFOW start{};
        start.cb = sizeof start;
        started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &start, &process_);
        if (started_)
            CloseHandle(process_.hThread);
    }
    ~Child() {
        if (!started_)
            return;
        if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0)
            TerminateProcess(process_.hProcess, 99);
        CloseHandle(process_.hProcess);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return started_; }
    // Its exit code, or none when it did not end within the deadline.
    std::optional<DWORD> Ended() {
        if (WaitForSingleObject(process_.hProcess, kChildDeadline) != WAIT_OBJECT_0)
            return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

class ScratchFolder {
public:
    ScratchFolder() : previous_(std::filesystem::current_path()) {
        static int made = 0;
        path_ =
            std::filesystem::temp_directory_path() /
            ("tiklar-kill-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~ScratchFolder() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

constexpr int kKilledExit = 77;

int StopAt(int stop) {
    int told = 0;
    win::PrependResultLine(kNewLogLine, [&](ReplacementStep) {
        if (++told == stop)
            TerminateProcess(GetCurrentProcess(), kKilledExit); // no clean-up of any kind
        return true;
    });
    return 0;
}

int Hold(const std::wstring& event) {
    HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, (event + L"-go").c_str());
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, (event + L"-ready").c_str());
    const bool written =
        static_cast<bool>(win::PrependResultLine("FIRST", [&](ReplacementStep step) {
            if (step == ReplacementStep::TempOpened) {
                SetEvent(ready);
                WaitForSingleObject(go, kChildDeadline);
            }
            return true;
        }));
    return written ? 0 : 1;
}

TEST(KillAtEveryStep, TheLogIsTheOldOneOrTheNewOneAndTheNextCheckWorks) {
    const std::string old = WithCrLf(Numbered(600));
    const std::string replaced = WithCrLf(NewLineThen(Numbered(498)));
    // A run without faults is told TempOpened, OldBytesRead, NewBytesWritten,
    // FlushedToDisk and Replaced: a kill at each, then one that never comes.
    for (int stop = 1; stop <= 6; ++stop) {
        const std::string context = "killed at step " + std::to_string(stop);
        ScratchFolder scratch;
        WriteBytes(kResultsLogName, old);
        Child child(L"--stop-at=" + std::to_wstring(stop));
        ASSERT_TRUE(child.Started()) << context;
        const std::optional<DWORD> exit = child.Ended();
        ASSERT_TRUE(exit.has_value()) << context << ": the child did not end";
        EXPECT_EQ(*exit, stop <= 5 ? DWORD(kKilledExit) : DWORD(0)) << context;
        const std::string after = ReadBytes(kResultsLogName).value_or("<no log>");
        // Killed before the move: the old log; at Replaced or never: the new one.
        EXPECT_EQ(after, stop >= 5 ? replaced : old) << context;
        // The next check takes any leftover for its own and writes whole.
        ASSERT_TRUE(win::PrependResultLine("NEXT")) << context;
        std::vector<std::string> lines{"NEXT"};
        for (const std::string& line : stop >= 5 ? NewLineThen(Numbered(498)) : Numbered(600))
            lines.push_back(line);
        lines.resize(499);
        EXPECT_EQ(ReadBytes(kResultsLogName), WithCrLf(lines)) << context;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Widen(kResultsTempName))))
            << context;
    }
}

TEST(KillAtEveryStep, TwoTrainersInOneFolderTakeTurns) {
    ScratchFolder scratch;
    WriteBytes(kResultsLogName, WithCrLf(Numbered(3)));
    const std::wstring event = L"tiklar-two-writers-" + std::to_wstring(GetCurrentProcessId());
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, (event + L"-go").c_str());
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, (event + L"-ready").c_str());
    Child first(L"--hold=" + event);
    ASSERT_TRUE(first.Started());
    ASSERT_EQ(WaitForSingleObject(ready, kChildDeadline), WAIT_OBJECT_0)
        << "the first trainer never began";
    // The second waits while the first holds the temporary file, then goes on
    // from the log the first left.
    int waits = 0;
    const auto second = win::PrependResultLine("SECOND", [&](ReplacementStep step) {
        if (step == ReplacementStep::WaitingForWriter && ++waits == 1)
            SetEvent(go);
        return true;
    });
    EXPECT_TRUE(second) << second.errorText;
    EXPECT_GE(waits, 1);
    EXPECT_EQ(first.Ended(), std::optional<DWORD>(0));
    EXPECT_EQ(ReadBytes(kResultsLogName), WithCrLf({"SECOND", "FIRST", "old 1", "old 2", "old 3"}));
    CloseHandle(go);
    CloseHandle(ready);
}

TEST(KillAtEveryStep, LinksInTheFilesPlaceAreRefused) {
    for (const bool atTemp : {false, true}) {
        ScratchFolder scratch;
        WriteBytes("elsewhere.txt", "not the log\r\n");
        const std::string link = atTemp ? kResultsTempName : kResultsLogName;
        // wine follows the machine's own links without a word and keeps the
        // ones it makes to itself, so there the refusal cannot be seen.
        if (!CreateSymbolicLinkW(Widen(link).c_str(), L"elsewhere.txt", 0) ||
            !(GetFileAttributesW(Widen(link).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) ||
            GetFileAttributesW(Widen(link).c_str()) == INVALID_FILE_ATTRIBUTES)
            GTEST_SKIP() << "this system makes no reparse point for a symbolic link";
        const auto result = win::PrependResultLine(kNewLogLine);
        EXPECT_FALSE(result) << link;
        EXPECT_TRUE(result.refused) << link << ": " << result.errorText;
        EXPECT_EQ(ReadBytes("elsewhere.txt"), "not the log\r\n") << link;
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2) {
        const std::wstring argument = argv[1];
        if (argument.rfind(L"--stop-at=", 0) == 0)
            return StopAt(std::stoi(argument.substr(10)));
        if (argument.rfind(L"--hold=", 0) == 0)
            return Hold(argument.substr(7));
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
