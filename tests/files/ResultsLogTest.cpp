/*
 * Checks PrependResultLine, which puts a new line at the head of the results log and drops the
 * oldest lines beyond a limit. The log is rewritten through a temporary file, and the callback
 * after each step lets a test stop the rewrite, kill the process or hold it there. After each
 * disturbance the tests compare the log's content with the old one or with the expected rows. Most
 * also compare the directory listing, which shows whether the temporary file is gone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "ChildProcess.h"
#include "FileCases.h"
#include "ResultsLog.h"
#include "ScratchDirectory.h"

namespace {

using tiklar::kResultsLogName;
using tiklar::kResultsTempName;
using tiklar::PrependResultLine;
using tiklar::ReplacementStep;
using namespace tiklar::testing;

// The new line the table of cases expects first, shared with the Windows trainer's test.
const QByteArray kNewLine = QByteArray::fromStdString(kNewLogLine);

// The table gives the old log and the old lines that should survive; a case with no old log starts
// without a file.
TEST(ResultsLog, NewLineFirstThenTheNewestOldLinesUpToTheLimit) {
    for (const LogCase& c : LogCases()) {
        ScratchDirectory scratch;
        if (c.oldLog)
            WriteBytes(kResultsLogName, *c.oldLog);
        ASSERT_TRUE(PrependResultLine(kNewLine)) << c.name;
        // A missing log turns into a row of its own text, so it fails as a plain row mismatch.
        ExpectRows(CrLfLines(ReadBytes(kResultsLogName).value_or("<no log>")),
                   NewLineThen(c.keptLines), c.name);
        EXPECT_EQ(scratch.Entries(), kResultsLogName) << c.name;
    }
}

// None of the leftover text may reach the log, so the temporary file has to be emptied before it
// is filled again.
TEST(ResultsLog, LeftoverTemporaryFileIsEmptiedAndReused) {
    ScratchDirectory scratch;
    WriteBytes(kResultsTempName, "left over\r\nfrom a stopped run\r\n");
    WriteBytes(kResultsLogName, WithCrLf(Numbered(2)));
    ASSERT_TRUE(PrependResultLine(kNewLine));
    ExpectRows(CrLfLines(ReadBytes(kResultsLogName).value_or("<no log>")), NewLineThen(Numbered(2)),
               "log");
    EXPECT_EQ(scratch.Entries(), kResultsLogName);
}

// Every step before the new log is in place.
const ReplacementStep kSteps[] = {ReplacementStep::TempOpened, ReplacementStep::OldBytesCopied,
                                  ReplacementStep::NewBytesWritten, ReplacementStep::FlushedToDisk};

TEST(ResultsLog, RewriteStoppedAtAnyStepLeavesTheOldLogWhole) {
    // More lines than the log keeps, so a finished rewrite would shorten it and could not be
    // mistaken for the old content.
    const std::string old = WithCrLf(Numbered(600));
    for (const ReplacementStep stop : kSteps) {
        const auto context = "stopped after step " + std::to_string(static_cast<int>(stop));
        ScratchDirectory scratch;
        WriteBytes(kResultsLogName, old);
        // A callback that returns false ends the rewrite at that step, and PrependResultLine then
        // reports failure.
        EXPECT_FALSE(PrependResultLine(kNewLine, [stop](ReplacementStep step) {
            return step != stop;
        })) << context;
        EXPECT_EQ(ReadBytes(kResultsLogName), old) << context;
        // A rewrite that is stopped but still running removes its own temporary file. A killed one
        // cannot, which is why the kill test looks at the listing only after the next check.
        EXPECT_EQ(scratch.Entries(), kResultsLogName) << context;
    }
}

TEST(ResultsLog, ProcessKilledAtAnyStepLeavesTheOldLogWholeAndTheNextCheckWorks) {
    constexpr int kKilled = 42;
    const std::string old = WithCrLf(Numbered(600));
    for (const ReplacementStep stop : kSteps) {
        const auto context = "killed after step " + std::to_string(static_cast<int>(stop));
        ScratchDirectory scratch;
        WriteBytes(kResultsLogName, old);
        const int code = RunInChild([stop] {
            PrependResultLine(kNewLine, [stop](ReplacementStep step) {
                if (step == stop)
                    ::_exit(kKilled);
                return true;
            });
            return 0;
        });
        // The child returns 0 if the rewrite finishes, so only a kill at the wanted step gives 42.
        ASSERT_EQ(code, kKilled) << context << ": the step was never reached";
        // Only the old content is accepted here, because each step in kSteps comes before the new
        // log takes its place.
        EXPECT_EQ(ReadBytes(kResultsLogName), old) << context;

        ASSERT_TRUE(PrependResultLine(kNewLine)) << context;
        // The new line and 498 of the 600 old ones remain, 499 in all.
        ExpectRows(CrLfLines(ReadBytes(kResultsLogName).value_or("<no log>")),
                   NewLineThen(Numbered(498)), context);
        EXPECT_EQ(scratch.Entries(), kResultsLogName) << context;
    }
}

// Two trainers in one folder: one check is held at each step in turn while
// another check runs; each waits for the other, and the log keeps both lines.
TEST(ResultsLog, TwoChecksAtOnceKeepBothLinesWhereverOneIsHeld) {
    const std::string old = WithCrLf(Numbered(600));
    for (const ReplacementStep held : kSteps) {
        const auto context = "held after step " + std::to_string(static_cast<int>(held));
        ScratchDirectory scratch;
        WriteBytes(kResultsLogName, old);
        const ChildSignal holding;
        const pid_t first = StartChild([held, &holding] {
            return PrependResultLine("FIRST", HoldingAt(held, holding)) ? 0 : 1;
        });
        // Without this wait the second check might run before the first holds anything. A failure
        // does not leave the test, so the children are still collected.
        EXPECT_TRUE(holding.Received(std::chrono::seconds(20)))
            << context << ": the first check never got there";
        const pid_t second = StartChild([] { return PrependResultLine("SECOND") ? 0 : 1; });
        for (const pid_t child : {first, second}) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child) << context;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << context << ": not saved";
        }
        // The first check cuts the 600 old lines to FIRST and 498 of them. The second puts SECOND
        // on top and drops one more old line, which leaves 497 and again 499 in all.
        std::vector<std::string> expected = Numbered(497);
        // SECOND stands above FIRST because it had to wait until the held check was done.
        expected.insert(expected.begin(), {"SECOND", "FIRST"});
        ExpectRows(CrLfLines(ReadBytes(kResultsLogName).value_or("<no log>")), expected, context);
        EXPECT_EQ(scratch.Entries(), kResultsLogName) << context;
    }
}

void MakeDirectory(const char* name) {
    std::filesystem::create_directory(name);
}

// Tests run as root in CI, where permissions stop nothing; these faults stop
// root as well.
struct FaultCase {
    const char* name;
    bool logIsTheFault; // otherwise a log of three lines is there
    void (*makeFault)();
};
// A directory cannot be opened for writing, and a plain file cannot be renamed onto it, whoever
// the user is.
const FaultCase kFaults[] = {
    {"the log is a directory", true, [] { MakeDirectory(kResultsLogName); }},
    {"the temporary name is a directory", false, [] { MakeDirectory(kResultsTempName); }},
};

TEST(ResultsLog, FileThatCannotBeWrittenLeavesTheLogAsItWas) {
    for (const FaultCase& fault : kFaults) {
        ScratchDirectory scratch;
        // When the log's name is itself to become a directory, no log may be written there first.
        if (!fault.logIsTheFault)
            WriteBytes(kResultsLogName, WithCrLf(Numbered(3)));
        fault.makeFault();
        // Taken once the fault is in place, so the directory made by it counts as already there.
        const std::string before = scratch.Entries();
        EXPECT_FALSE(PrependResultLine(kNewLine)) << fault.name;
        if (fault.logIsTheFault)
            EXPECT_TRUE(std::filesystem::is_directory(kResultsLogName)) << fault.name;
        else
            EXPECT_EQ(ReadBytes(kResultsLogName), WithCrLf(Numbered(3))) << fault.name;
        // Nothing new is left behind; a temporary file of its own is removed.
        EXPECT_TRUE(scratch.Entries() == before || scratch.Entries() == kResultsLogName)
            << fault.name << ": left " << scratch.Entries();
    }
}

TEST(ResultsLog, FileSizeLimitReachedWhileCopyingLeavesTheLogAsItWas) {
    ScratchDirectory scratch;
    const std::string old = WithCrLf(Numbered(400));
    WriteBytes(kResultsLogName, old);
    const int code = RunInChild([] {
        // By default this signal ends the process at the limit; ignored, it lets the write fail
        // with an error that PrependResultLine can report. Both the signal setting and the limit
        // stay in the child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Turned round on purpose: 0 means the rewrite was refused, which is what the test wants.
        return PrependResultLine(kNewLine) ? 1 : 0;
    });
    EXPECT_EQ(code, 0) << "the rewrite was reported as saved";
    EXPECT_EQ(ReadBytes(kResultsLogName), old);
    // The partly filled temporary file must be gone as well.
    EXPECT_EQ(scratch.Entries(), kResultsLogName);
}

} // namespace
