/*
 * Checks how one record is appended to the history file and how the file is read back. Each test
 * works in its own ScratchDirectory and addresses files by bare name, so that object has to exist
 * before the first write. Expected contents are put together from kHeader and Line and compared
 * byte by byte, while ReadBack shows that the reader accepts what the append wrote. The tests that
 * stop or hold an append do so in child processes, through the callback AppendHistoryRecord runs
 * after each step.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ChildProcess.h"
#include "HistoryFile.h"
#include "ScratchDirectory.h"

namespace {

using tiklar::AppendHistoryRecord;
using tiklar::HistoryRecord;
using tiklar::kHistoryFileName;
using tiklar::ReplacementStep;
using namespace tiklar::testing;

// The parity of time decides the rest: Answer(1) is a wrong answer with the code "m-zero",
// Answer(2) a right one with no codes. Different times also keep the records unequal, so a lost or
// swapped record shows in a comparison.
HistoryRecord Answer(int64_t time, std::string answer = " 7") {
    HistoryRecord r;
    r.time = 1'799'064'000 + time;
    r.kind = 2;
    r.variant = 5;
    r.action = 3;
    r.family = 8;
    r.right = time % 2 == 0;
    r.answer = std::move(answer);
    if (!r.right)
        r.codes = {"m-zero"};
    r.atStake = {"m-zero", "one-missed"};
    return r;
}

// HistoryLine gives the record without a line end; the CR LF that closes it in the file is added
// here.
std::string Line(const HistoryRecord& r) {
    return tiklar::HistoryLine(r) + "\r\n";
}

const std::string kHeader = "tiklar-history 1\r\n";

// The read is checked with EXPECT because gtest's ASSERT macros return without a value and do not
// compile in a function that returns one.
std::vector<HistoryRecord> ReadBack() {
    const tiklar::HistoryFileReading read = tiklar::ReadHistoryFile();
    EXPECT_TRUE(read) << read.errorText.toStdString();
    return read.reading.records;
}

// What is there before, and what the file holds after one more answer.
TEST(HistoryFile, AppendsOneLineToWhatIsThere) {
    const HistoryRecord old = Answer(1), added = Answer(2);
    struct Case {
        const char* name;
        // With nullopt no file is made at all; an empty string makes a file of zero bytes.
        std::optional<std::string> before;
        std::string after;
    };
    // A file with no complete header is begun anew, so the eleven bytes "tiklar-hist" vanish. A
    // torn record is kept: its first 25 bytes get a CR LF of their own, so the new record starts
    // on a fresh line and stays readable.
    const Case cases[] = {
        {"no history yet", std::nullopt, kHeader + Line(added)},
        {"an empty file, its creation stopped", "", kHeader + Line(added)},
        {"a header cut short", "tiklar-hist", kHeader + Line(added)},
        {"a history", kHeader + Line(old), kHeader + Line(old) + Line(added)},
        {"a last record torn", kHeader + Line(old).substr(0, 25),
         kHeader + Line(old).substr(0, 25) + "\r\n" + Line(added)},
    };
    for (const Case& c : cases) {
        ScratchDirectory scratch;
        if (c.before)
            WriteBytes(kHistoryFileName, *c.before);
        const auto result = AppendHistoryRecord(added);
        ASSERT_TRUE(result) << c.name << ": " << result.errorText.toStdString();
        EXPECT_EQ(ReadBytes(kHistoryFileName), c.after) << c.name;
        EXPECT_EQ(ReadBack().back(), added) << c.name;
        // The listing holds the history alone, so no temporary file may outlast a successful
        // append.
        EXPECT_EQ(scratch.Entries(), kHistoryFileName) << c.name;
    }
}

// A step may stand here only if an append to an existing history reports it: the kill test fails
// on a step that is never reached.
const ReplacementStep kSteps[] = {ReplacementStep::TempOpened, ReplacementStep::NewBytesWritten,
                                  ReplacementStep::FlushedToDisk};

// A kill leaves the history as it was or with the whole record, and the
// next answer is added after it.
TEST(HistoryFile, ProcessKilledAtAnyStepLeavesTheHistoryWhole) {
    // Differs from the 0 the child returns when the append runs to its end, so a step that never
    // came is told apart from a kill.
    constexpr int kKilled = 42;
    const std::string old = kHeader + Line(Answer(1)) + Line(Answer(2));
    for (const ReplacementStep stop : kSteps) {
        const auto context = "killed after step " + std::to_string(static_cast<int>(stop));
        ScratchDirectory scratch;
        WriteBytes(kHistoryFileName, old);
        const int code = RunInChild([stop] {
            AppendHistoryRecord(Answer(3), kHistoryFileName, [stop](ReplacementStep step) {
                // _exit runs no destructors and no exit handlers, so the append gets no chance to
                // tidy up, just as in a real kill.
                if (step == stop)
                    ::_exit(kKilled);
                return true;
            });
            return 0;
        });
        ASSERT_EQ(code, kKilled) << context << ": the step was never reached";
        const std::string after = ReadBytes(kHistoryFileName).value_or("<none>");
        EXPECT_TRUE(after == old || after == old + Line(Answer(3))) << context << ": " << after;

        // Whatever the dead process left behind must not hinder the next append.
        ASSERT_TRUE(AppendHistoryRecord(Answer(4))) << context;
        std::vector<HistoryRecord> expected = {Answer(1), Answer(2)};
        // Both outcomes of the kill are allowed, so the expected list follows the one that was
        // found.
        if (after != old)
            expected.push_back(Answer(3));
        expected.push_back(Answer(4));
        EXPECT_EQ(ReadBack(), expected) << context;
        EXPECT_EQ(scratch.Entries(), kHistoryFileName) << context;
    }
}

// Two trainers in one folder: one append is held at each step while another
// runs; both records stay, each whole.
TEST(HistoryFile, TwoTrainersAtOnceKeepBothRecords) {
    for (const ReplacementStep held : kSteps) {
        const auto context = "held after step " + std::to_string(static_cast<int>(held));
        ScratchDirectory scratch;
        // Made before the child starts, since the child's lambda refers to it.
        const ChildSignal holding;
        const pid_t first = StartChild([held, &holding] {
            return AppendHistoryRecord(Answer(1, "FIRST"), kHistoryFileName,
                                       HoldingAt(held, holding))
                       ? 0
                       : 1;
        });
        // The second append starts only once the first stands at the held step, otherwise the two
        // might simply run one after the other. EXPECT rather than ASSERT, so that both children
        // are still waited for below.
        EXPECT_TRUE(holding.Received(std::chrono::seconds(20))) << context;
        const pid_t second =
            StartChild([] { return AppendHistoryRecord(Answer(2, "SECOND")) ? 0 : 1; });
        // Waiting in starting order is enough: a child that ends early stays collectable until
        // waitpid asks for it.
        for (const pid_t child : {first, second}) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child) << context;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << context << ": not saved";
        }
        std::vector<HistoryRecord> records = ReadBack();
        ASSERT_EQ(records.size(), 2u) << context;
        // Joining the answers checks the order too: the second append may not overtake the one
        // being held.
        EXPECT_EQ(records[0].answer + records[1].answer, "FIRSTSECOND") << context;
    }
}

// Nothing that stands at the history's name and is not a history is written:
// each is reported in Russian and keeps its bytes.
TEST(HistoryFile, WhatIsNotAHistoryIsRefusedAndKept) {
    struct Case {
        const char* name;
        void (*make)();
        const char* said; // a part of the message
    };
    // A link is refused even when a valid history lies behind it, so the target's content does not
    // matter. The pipe has nobody at its other end, and a plain blocking open for reading would
    // wait forever. For the directory only a quotation mark is looked for, which leaves the
    // wording open.
    const Case cases[] = {
        {"a link to a file of one's own",
         [] {
             WriteBytes("victim.txt", "victim\r\n");
             std::filesystem::create_symlink("victim.txt", kHistoryFileName);
         },
         "символическая ссылка"},
        {"a link to a history",
         [] {
             WriteBytes("victim.txt", kHeader);
             std::filesystem::create_symlink("victim.txt", kHistoryFileName);
         },
         "символическая ссылка"},
        {"a pipe", [] { ::mkfifo(kHistoryFileName, 0600); }, "не обычный файл"},
        {"a directory", [] { std::filesystem::create_directory(kHistoryFileName); }, "\""},
        {"a file of other text", [] { WriteBytes(kHistoryFileName, "мои заметки\r\n"); },
         "не файл истории"},
    };
    for (const Case& c : cases) {
        ScratchDirectory scratch;
        c.make();
        // Taken after make, so the obstacle itself belongs to the expected listing.
        const std::string entries = scratch.Entries();
        // Cases without a victim give nullopt before and after, which compare equal.
        const std::optional<std::string> victim = ReadBytes("victim.txt");
        const auto result = AppendHistoryRecord(Answer(1));
        EXPECT_FALSE(result) << c.name;
        EXPECT_NE(result.errorText.indexOf(QString::fromUtf8(c.said)), -1)
            << c.name << ": " << result.errorText.toStdString();
        EXPECT_NE(result.errorText.indexOf(QString::fromUtf8(kHistoryFileName)), -1) << c.name;
        EXPECT_EQ(scratch.Entries(), entries) << c.name;
        EXPECT_EQ(ReadBytes("victim.txt"), victim) << c.name;
    }
}

// A missing file counts as a history with no records, not as an error; a file with other content
// is an error with a message.
TEST(HistoryFile, ReadingSaysWhyAFileIsNoHistory) {
    ScratchDirectory scratch;
    const tiklar::HistoryFileReading missing = tiklar::ReadHistoryFile();
    EXPECT_TRUE(missing);
    EXPECT_TRUE(missing.reading.records.empty());

    WriteBytes(kHistoryFileName, "мои заметки\r\n");
    const tiklar::HistoryFileReading notes = tiklar::ReadHistoryFile();
    EXPECT_FALSE(notes);
    EXPECT_NE(notes.errorText.indexOf(QString::fromUtf8("не файл истории")), -1)
        << notes.errorText.toStdString();
}

} // namespace
