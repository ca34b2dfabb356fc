/*
 * Exercises appending to the tasks file by way of a temporary copy that takes the old file's
 * place. Exports are stopped by a step hook, killed from outside and run side by side, and the
 * bytes on disk are then compared with the old content plus whole entries. File names are
 * relative, so a test sets up its ScratchDirectory before it writes anything. Later tests cover
 * permission bits, links, places that must be refused and the wording of errors. Work that may die
 * or needs other rights is handed to helpers such as RunInChild, StartChild and RunWriter, and the
 * parent judges what is left.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FileReplacement.h"
#include "HostilePlaces.h"
#include "NewTask.h"
#include "PlantedLinks.h"
#include "RandomSource.h"
#include "ResultsLog.h"
#include "ScratchDirectory.h"
#include "SystemReason.h"
#include "TaskEntryText.h"
#include "TaskExport.h"

namespace {

using tiklar::AppendWhole;
using tiklar::FileReplacement;
using tiklar::kTasksFileName;
using tiklar::ReplacementStep;
using namespace tiklar::testing;

// A file of this name still present after a kill is taken as proof that a write was cut short.
const std::string kTempName = std::string("~") + kTasksFileName;

// The fixed seed makes the drawn task repeatable, so a test can look for the exact bytes of the
// entry in the file.
std::string DrawnEntry(uint64_t seed, tiklar::EntryForm form) {
    tiklar::TimeSeededRandom random;
    random.Seed(seed);
    tiklar::TaskState s;
    tiklar::NewTask(s, random);
    return tiklar::ComposeTaskEntry(s, form, true);
}

const std::string kEntry = DrawnEntry(19, tiklar::EntryForm::OneLanguage);

// Earlier entries of a few hundred kilobytes; the last one ends mid-line, as a
// file another program wrote may.
std::string EarlierEntries(int count) {
    // 20000 entries come to 448904 bytes with the tail, and 50000 to about 1.1 MB, so copying the
    // old content takes long enough to be interrupted.
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += "earlier entry " + std::to_string(i) + "\r\n\r\n";
    // The bytes C0 and FF never occur in valid UTF-8, so an export that decoded and re-encoded the
    // old content instead of copying it would change them and fail the comparison.
    return bytes + "\xC0\xFF no line end";
}

// Reduces the result to success or failure. The hook is called with each step reached, and its
// return value decides whether the export goes on.
bool Append(const std::string& entry, const tiklar::ReplacementHook& hook = {}) {
    return static_cast<bool>(AppendWhole(kTasksFileName, entry, hook));
}

// The stop test walks this list, so a step added to ReplacementStep has to be added here too or it
// goes untested.
const ReplacementStep kSteps[] = {
    ReplacementStep::TempOpened,     ReplacementStep::OldBlockCopied,
    ReplacementStep::OldBytesCopied, ReplacementStep::NewBytesWritten,
    ReplacementStep::FlushedToDisk,  ReplacementStep::Replaced,
};

TEST(TasksFileReplacement, ExportStoppedAtAnyStepLeavesTheOldFileOrTheOldFileAndTheWholeEntry) {
    // Differs from the 0 that the child returns when it runs to the end, so the exit code shows
    // whether the hook really stopped it.
    constexpr int kKilled = 42;
    const std::string old = EarlierEntries(20000);
    for (const ReplacementStep stop : kSteps) {
        const auto context = "step " + std::to_string(static_cast<int>(stop));
        // Once in place, the new file stays whatever happens after.
        const std::string expected = stop == ReplacementStep::Replaced ? old + kEntry : old;
        {
            // This scope ends before the second ScratchDirectory is made, so the killed run starts
            // from a fresh folder and not from what the failed one left.
            ScratchDirectory scratch;
            WriteBytes(kTasksFileName, old);
            // Returning false makes the export fail at that step. At Replaced the new file is
            // already in place, so the export still has to report success.
            const bool written =
                Append(kEntry, [stop](ReplacementStep step) { return step != stop; });
            EXPECT_EQ(written, stop == ReplacementStep::Replaced) << context << ", failed step";
            EXPECT_TRUE(ReadBytes(kTasksFileName) == expected) << context << ", failed step";
            EXPECT_EQ(scratch.Entries(), kTasksFileName) << context << ", failed step";
        }
        ScratchDirectory scratch;
        WriteBytes(kTasksFileName, old);
        // _exit runs no destructors, so the export gets no chance to tidy up its temporary file,
        // much as in a real kill.
        const int code = RunInChild([stop] {
            Append(kEntry, [stop](ReplacementStep step) {
                if (step == stop)
                    ::_exit(kKilled);
                return true;
            });
            return 0;
        });
        ASSERT_EQ(code, kKilled) << context << ": the step was never reached";
        EXPECT_TRUE(ReadBytes(kTasksFileName) == expected) << context << ", killed";
        // What the killed run left behind does not get in the way of the next.
        ASSERT_TRUE(Append(kEntry)) << context;
        // For Replaced the expected text already ends with one entry, so the file now holds two;
        // for the earlier steps it holds one.
        EXPECT_TRUE(ReadBytes(kTasksFileName) == expected + kEntry) << context << ", next export";
        EXPECT_EQ(scratch.Entries(), kTasksFileName) << context << ", next export";
    }
}

// The tail after the old bytes, cut into whole entries of the given kinds;
// counts how many of each, or returns false at the first byte that starts none.
bool CountWholeEntries(std::string_view tail, const std::vector<std::string>& kinds,
                       std::vector<int>& counts) {
    counts.assign(kinds.size(), 0);
    while (!tail.empty()) {
        std::size_t kind = 0;
        // substr stops at the end of the tail, so a cut entry compares unequal: one whole entry
        // followed by half of another counts 1 and then returns false. The first matching kind
        // wins, so no kind may be a prefix of another, and an empty kind would loop for ever.
        while (kind < kinds.size() && tail.substr(0, kinds[kind].size()) != kinds[kind])
            ++kind;
        if (kind == kinds.size())
            return false;
        ++counts[kind];
        tail.remove_prefix(kinds[kind].size());
    }
    return true;
}

// A failed ASSERT leaves just this helper, not the calling test. It also guards the substr below,
// which would throw if the file were shorter than the old bytes. No new entries at all is
// accepted.
void ExpectOldThenWholeEntries(const std::string& bytes, const std::string& old,
                               const std::string& context) {
    std::vector<int> counts;
    ASSERT_EQ(bytes.substr(0, old.size()), old) << context << ": the old bytes changed";
    EXPECT_TRUE(CountWholeEntries(std::string_view(bytes).substr(old.size()), {kEntry}, counts))
        << context << ": part of an entry after the " << counts[0] << " whole ones";
}

// The kill comes at a random moment while the copy keeps exporting; each kill
// that leaves the copy's temporary file behind has landed inside a write.
TEST(TasksFileReplacement, KillFromOutsideDuringExportsLeavesOnlyWholeEntries) {
    ScratchDirectory scratch;
    const std::string old = EarlierEntries(50000);
    WriteBytes(kTasksFileName, old);
    // The seed fixes the sequence of delays, but where each kill lands still depends on the
    // machine, hence the loop until three have hit a write or ten seconds are over.
    std::mt19937 delays(7);
    std::uniform_int_distribution<int> microseconds(0, 40000);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int killedInsideAWrite = 0;
    while (killedInsideAWrite < 3 && std::chrono::steady_clock::now() < deadline) {
        // The random moment is counted from the first export, however slow a
        // busy machine is to start the copy.
        const ChildSignal exporting;
        // The child never returns by itself; KillAfter ends it. The tasks file is carried over
        // from round to round, so entries pile up behind the same old bytes.
        const pid_t child = StartChild([&exporting]() -> int {
            Append(kEntry);
            exporting.Send();
            for (;;)
                Append(kEntry);
        });
        ASSERT_GT(child, 0);
        EXPECT_TRUE(exporting.Received(std::chrono::seconds(20))) << "the copy never exported";
        // The inner name is the distribution declared above, which draws a delay of 0 to 40 ms.
        ASSERT_TRUE(KillAfter(child, std::chrono::microseconds(microseconds(delays))));
        if (std::filesystem::exists(kTempName))
            ++killedInsideAWrite;
        ExpectOldThenWholeEntries(ReadBytes(kTasksFileName).value_or(""), old, "after a kill");
    }
    // Without this the test could pass on kills that all fell between two exports and so proved
    // nothing.
    EXPECT_GT(killedInsideAWrite, 0) << "no kill landed inside a write";
    ASSERT_TRUE(Append(kEntry));
    ExpectOldThenWholeEntries(ReadBytes(kTasksFileName).value_or(""), old, "the next export");
    EXPECT_EQ(scratch.Entries(), kTasksFileName);
}

// Appending used to keep both; a replacement must not lose one run's entries to
// the other's rename.
TEST(TasksFileReplacement, TwoExportsAtOnceKeepEveryEntryOfBoth) {
    constexpr int kEach = 15;
    ScratchDirectory scratch;
    const std::string old = EarlierEntries(20000);
    WriteBytes(kTasksFileName, old);
    const std::vector<std::string> kinds = {kEntry,
                                            DrawnEntry(23, tiklar::EntryForm::AllLanguages)};
    std::vector<pid_t> children;
    for (const std::string& entry : kinds)
        children.push_back(StartChild([&entry] {
            // Stops at the first failed export and reports it through the exit code, since a gtest
            // failure recorded in a child process would not reach the parent.
            for (int i = 0; i < kEach; ++i)
                if (!Append(entry))
                    return 1;
            return 0;
        }));
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an export failed";
    }
    const std::string bytes = ReadBytes(kTasksFileName).value_or("");
    ASSERT_EQ(bytes.substr(0, old.size()), old);
    std::vector<int> counts;
    EXPECT_TRUE(CountWholeEntries(std::string_view(bytes).substr(old.size()), kinds, counts));
    // The two runs may interleave in any order, so only the totals are compared. An entry lost to
    // the other run's rename would show up as, say, 15 and 14.
    EXPECT_EQ(counts, (std::vector<int>{kEach, kEach}));
    EXPECT_EQ(scratch.Entries(), kTasksFileName);
}

TEST(TasksFileReplacement, LeftoverTemporaryFileIsThrownAwayAndNeverBecomesTheTasksFile) {
    const struct {
        const char* name;
        bool tasksFile;
    } cases[] = {{"beside a tasks file", true}, {"with no tasks file yet", false}};
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        if (c.tasksFile)
            WriteBytes(kTasksFileName, "earlier\r\n\r\n");
        // The leftover begins just like a sound tasks file and ends in half an entry, so reusing
        // it or appending to it would show in the bytes compared below.
        WriteBytes(kTempName.c_str(), "earlier\r\n\r\nhalf an ent");
        ::chmod(kTempName.c_str(), 0600);
        ASSERT_TRUE(Append(kEntry)) << c.name;
        EXPECT_TRUE(ReadBytes(kTasksFileName) == (c.tasksFile ? "earlier\r\n\r\n" : "") + kEntry)
            << c.name;
        EXPECT_EQ(scratch.Entries(), kTasksFileName) << c.name;
    }
}

// The mask drops the file type and keeps the permission, set-id and sticky bits. stat follows
// links, and a missing file gives 0 because the structure starts zeroed.
mode_t PermissionBits(const char* name) {
    struct stat status {};
    ::stat(name, &status);
    return status.st_mode & 07777;
}

TEST(TasksFileReplacement, ReplacedFileKeepsItsPermissionBitsAndItsSymbolicLink) {
    // These modes differ from what a newly created file usually gets: under a umask of 022 it
    // would be 0644, so the bits have to be carried over on purpose.
    for (const mode_t mode : {0640, 0604, 0660}) {
        ScratchDirectory scratch;
        WriteBytes(kTasksFileName, "earlier\r\n\r\n");
        ::chmod(kTasksFileName, mode);
        ASSERT_TRUE(Append(kEntry)) << mode;
        EXPECT_EQ(PermissionBits(kTasksFileName), mode);
    }
    ScratchDirectory scratch;
    std::filesystem::create_directory("shared");
    WriteBytes("shared/tasks.txt", "earlier\r\n\r\n");
    std::filesystem::create_symlink("shared/tasks.txt", kTasksFileName);
    ASSERT_TRUE(Append(kEntry));
    // A rename onto the link's own name would replace the link with a plain file and leave the
    // shared file unchanged, so both the link and its target are checked.
    EXPECT_TRUE(std::filesystem::is_symlink(kTasksFileName));
    EXPECT_TRUE(ReadBytes("shared/tasks.txt") == "earlier\r\n\r\n" + kEntry);
    EXPECT_FALSE(std::filesystem::exists("shared/~tasks.txt"));
}

// A file written whole anew, as a sheet in another format is.
TEST(TasksFileReplacement, ReplacementStartedEmptyDropsTheOldBytesButKeepsTheirPermissionBits) {
    ScratchDirectory scratch;
    WriteBytes("sheet.pdf", "old content");
    ::chmod("sheet.pdf", 0640);
    FileReplacement file("sheet.pdf");
    // The calls must come in this order, and the chain stops at the first that fails, so errorText
    // tells about that one. Successive writes are joined, and the new content is shorter than the
    // old, so any surviving old bytes would show.
    ASSERT_TRUE(file.Begin(FileReplacement::Start::Empty) && file.Write("new") && file.Write("!") &&
                file.Finish() && file.PutInPlace())
        << file.errorText().toStdString();
    EXPECT_EQ(ReadBytes("sheet.pdf"), "new!");
    EXPECT_EQ(PermissionBits("sheet.pdf"), 0640u);
    EXPECT_EQ(scratch.Entries(), "sheet.pdf");
}

// The trainer's two files; the sheets' writers meet the same places in their own tests.
TEST(FileReplacementInASharedFolder, NoLinkFollowedNoPipeOpenedNoFileReplacedThatCannotBeWritten) {
    const struct {
        const char* name;
        std::string file;
        std::string temp;
        std::function<tiklar::ReplacementResult()> write;
    } writers[] = {
        {"results log", tiklar::kResultsLogName, tiklar::kResultsTempName,
         [] { return tiklar::PrependResultLine("NEW"); }},
        {"tasks file", kTasksFileName, kTempName,
         [] { return AppendWhole(kTasksFileName, kEntry); }},
    };
    for (const auto& writer : writers)
        for (const HostilePlace& place : kHostilePlaces) {
            SCOPED_TRACE(writer.name);
            // A place that cannot be set up on this machine is reported and passed over, and the
            // remaining combinations still run.
            if (const std::string why = CannotTry(place); !why.empty()) {
                std::cout << "[ skipped ] " << writer.name << ", " << place.name << ": " << why
                          << "\n";
                continue;
            }
            ScratchDirectory scratch;
            MakePlace(place, writer.file, writer.temp);
            // The lambda returns nothing, so its outcome leaves as text on stderr. The added
            // suffix keeps a system failure from passing for a plain refusal.
            const auto error = RunWriter(place.unprivilegedWriter, [&writer] {
                const tiklar::ReplacementResult result = writer.write();
                std::fputs(result.errorText.toStdString().c_str(), stderr);
                // Only refusals tell what is in the way; a system failure here is a fault.
                if (!result && !result.refused)
                    std::fputs(" (not a refusal)", stderr);
            });
            ExpectPlaceKept(place, writer.file, writer.temp, error);
        }
}

// The trainer's two files under a link that someone left at their names.
TEST(FileReplacementInASharedFolder, LinkAtTheNameIsFollowedOnlyWhereNobodyElseCouldHaveLeftIt) {
    const struct {
        const char* file;
        std::function<tiklar::ReplacementResult()> write;
    } writers[] = {
        {tiklar::kResultsLogName, [] { return tiklar::PrependResultLine("NEW"); }},
        {kTasksFileName, [] { return AppendWhole(kTasksFileName, kEntry); }},
    };
    for (const auto& writer : writers)
        for (const PlantedLink& link : PlantedLinksToTry()) {
            SCOPED_TRACE(writer.file);
            ScratchDirectory scratch;
            PlantLink(link, writer.file);
            const auto error = RunAsRunner(link, [&writer] {
                const tiklar::ReplacementResult result = writer.write();
                std::fputs(result.errorText.toStdString().c_str(), stderr);
                if (!result && !result.refused)
                    std::fputs(" (not a refusal)", stderr);
            });
            ExpectLinkHandled(link, writer.file, error);
        }
}

// The system's reason in a message is Russian under every locale, and left
// out when it is not one known.
TEST(FileReplacementErrors, SystemReasonIsRussianWhateverTheLocale) {
    ScratchDirectory scratch;
    // Copied into a string because later setlocale calls may overwrite the buffer that the
    // returned pointer refers to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "en_US.UTF-8", "ru_RU.UTF-8"}) {
        if (!std::setlocale(LC_ALL, locale)) {
            std::cout << "[ skipped ] the locale " << locale << " is not installed\n";
            continue;
        }
        // The folder does not exist, so creating the temporary file fails. The expected message
        // shows the tilde going before the last part of the path, not before the folder.
        FileReplacement file("нет такой папки/tasks.txt");
        EXPECT_FALSE(file.Begin(FileReplacement::Start::OldBytes));
        EXPECT_EQ(file.errorText().toStdString(),
                  "Не удалось создать временный файл \"нет такой папки/~tasks.txt\": нет такого "
                  "файла или папки.")
            << locale;
    }
    // The locale belongs to the whole process, so tests that run later would otherwise inherit the
    // last one set here.
    std::setlocale(LC_ALL, before.c_str());
    // A known reason is joined on with a colon, while an unknown code gives a bare full stop, so
    // the message reads as a finished sentence either way.
    EXPECT_EQ(tiklar::EndedWithReason(ENOSPC).toStdString(), ": на диске нет места.");
    EXPECT_EQ(tiklar::EndedWithReason(EHWPOISON).toStdString(), ".");
}

} // namespace
