/*
 * Checks ExportTask, which asks the user through message boxes and then appends a task to the
 * tasks file in Windows-1251. RecordedBoxes supplies the answers in order and records each
 * question, so a test can compare the outcome, the texts shown and the bytes on disk. Tasks are
 * drawn from ScriptedRandom, which makes them the same on each run. Later tests put obstacles in
 * the way: occupied names, a size limit, a nearly full disk, a file in another encoding and a
 * working folder that was removed. Where the export fails, the old tasks file must stay unchanged
 * and an error box must follow the question.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "ChildProcess.h"
#include "FileCases.h"
#include "FormatAnswer.h"
#include "NewTask.h"
#include "RecordedBoxes.h"
#include "ScratchDirectory.h"
#include "ScriptedRandom.h"
#include "SmallDisk.h"
#include "TaskExport.h"
#include "TiklarSettings.h"
#include "WorkingFolder.h"

namespace {

using tiklar::BoxAnswer;
using tiklar::BoxButtons;
using tiklar::ExportOutcome;
using tiklar::ExportTask;
using tiklar::kAnswerMarkerName;
using tiklar::kTasksFileName;
using tiklar::TaskState;
using namespace tiklar::testing;

// Serves both as langIndex and as the column of listing. The languages run Pascal,
// Алгоритмический, Basic, C++, Python from 0, so Python is 4.
constexpr int kCpp = 3;
// TIKLAR_EXPORT_CREDIT has to be a string literal, since it is joined to its neighbours at compile
// time.
const std::string kFooter = "(Задание создано программой \"Тиклар - Vuvovoroz azavurod\", "
                            "разработчик: " TIKLAR_EXPORT_CREDIT ")";

// All draws at zero give a single-array task of kind 1.
TaskState KindOneTask(int langIndex) {
    // A fixed script gives the same task each time, so a test can predict the entry from the state
    // alone.
    ScriptedRandom random(std::vector<double>(20, 0.0));
    TaskState s;
    s.langIndex = static_cast<uint8_t>(langIndex);
    tiklar::NewTask(s, random);
    return s;
}

// Kind 6 with variant 6: the two-array fragment.
TaskState TwoArrayTask() {
    // The two fractions lie in the middle of an equal part, the sixth of six and the seventh of
    // eight, so rounding cannot push them into a neighbouring one. The order of the numbers is the
    // order of the draws: a draw added or moved in NewTask changes the task.
    ScriptedRandom random({0.0, 0.0, 0.0, 0.0, 5.5 / 6, 6.5 / 8, 0.0, 0.0, 0.0, 0.0});
    TaskState s;
    tiklar::NewTask(s, random);
    return s;
}

// Expected texts here are UTF-8, so the file's bytes are converted before they are compared. The
// decoder's call only prepares the work; wrapping it in QString carries it out.
std::string FromWindows1251(const std::string& bytes) {
    QStringDecoder decoder("windows-1251");
    return QString(decoder(QByteArray::fromStdString(bytes))).toStdString();
}

// The blank line that closes an entry shows up as one empty last row.
std::vector<std::string> TasksFileLines() {
    return CrLfLines(FromWindows1251(ReadBytes(kTasksFileName).value_or("<no tasks file>")));
}

// The boxes end with this call, so it suits tests that need only the outcome and the file.
ExportOutcome ExportAnswering(TaskState& s, std::vector<BoxAnswer> answers) {
    RecordedBoxes boxes(std::move(answers));
    return ExportTask(s, "C++", boxes);
}

enum class Marker { None, EmptyFile, Directory };

// The answer line appears only with a marker that is a file. A directory of that name gives the
// same entry as no marker at all.
TEST(TaskExport, OneLanguageEntryCarriesTheAnswerOnlyWhenTheMarkerOpens) {
    const struct {
        const char* name;
        Marker marker;
        std::size_t lines;
    } cases[] = {
        {"no marker", Marker::None, 13},
        {"an empty marker file", Marker::EmptyFile, 14},
        {"a directory named like the marker", Marker::Directory, 13},
    };
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        if (c.marker == Marker::EmptyFile)
            WriteBytes(kAnswerMarkerName, "");
        if (c.marker == Marker::Directory)
            std::filesystem::create_directory(kAnswerMarkerName);
        TaskState s = KindOneTask(kCpp);

        ASSERT_EQ(ExportAnswering(s, {BoxAnswer::Yes}), ExportOutcome::Written) << c.name;
        std::vector<std::string> expected = {s.introText, s.prompt, "      Язык C++:"};
        // Row 1 is left out: it holds the language's name, not a line of the program.
        for (int row = 2; row <= 9; ++row)
            expected.push_back(s.listing[row][kCpp]);
        expected.push_back(kFooter);
        if (c.marker == Marker::EmptyFile)
            expected.push_back("Ответ: " + s.expectedAnswer);
        expected.push_back("");
        // Checks the list built by the test itself against the table, before the file is compared
        // with it.
        EXPECT_EQ(expected.size(), c.lines) << c.name;
        ExpectRows(TasksFileLines(), expected, c.name);
    }
}

// The same table the trainer on Windows is checked against, and the bytes it writes.
TEST(TaskExport, EntriesHaveTheBytesTheWindowsTrainerWrites) {
    for (const ExportCase& c : ExportCases()) {
        ScratchDirectory scratch;
        if (c.marker)
            WriteBytes(kAnswerMarkerName, "");
        const TaskState s = ExportedTask(c);
        // Declining the one-language question leads to the one for all five; a plain Yes exports
        // the current language alone.
        RecordedBoxes boxes(c.allLanguages ? std::vector{BoxAnswer::No, BoxAnswer::Yes}
                                           : std::vector{BoxAnswer::Yes});
        // The language name comes from row 1 of the listing, in the column of the chosen language.
        ASSERT_EQ(ExportTask(s, QString::fromStdString(s.listing[1][s.langIndex]), boxes),
                  ExportOutcome::Written)
            << c.name;
        // Both sides are raw bytes, so encoding and line ends count too. A golden file that cannot
        // be read gives no value and fails against the written entry.
        EXPECT_EQ(ReadBytes(kTasksFileName),
                  ReadBytes((std::string(TIKLAR_GOLDEN_DIR "/") + c.golden).c_str()))
            << c.name;
    }
}

TEST(TaskExport, AllLanguageEntryHasFiveBlocksEachWithItsOwnRows) {
    ScratchDirectory scratch;
    TaskState s = TwoArrayTask();
    ASSERT_EQ(ExportAnswering(s, {BoxAnswer::No, BoxAnswer::Yes}), ExportOutcome::Written);

    const std::vector<std::string> lines = TasksFileLines();
    // Intro and prompt, five headings, 46 listing rows, then footer and blank line: 55. The 46 are
    // the 9, 10, 10, 10 and 7 rows counted below.
    ASSERT_EQ(lines.size(), 2u + 5u + 46u + 2u);
    EXPECT_EQ(lines[0], s.introText);
    EXPECT_EQ(lines[1], s.prompt);
    std::vector<std::string> headers;
    std::vector<int> rows;
    // The bound leaves out the last two lines, the footer and the blank one, which would otherwise
    // be counted as rows of the Python block.
    for (std::size_t i = 2; i + 2 < lines.size(); ++i) {
        // With position 0 rfind tries only the start of the line, so this tests for a prefix. A
        // heading opens a new counter and each later line adds to the newest one.
        if (lines[i].rfind("      Язык ", 0) == 0) {
            headers.push_back(lines[i]);
            rows.push_back(0);
        } else if (!rows.empty()) {
            ++rows.back();
        }
    }
    EXPECT_EQ(headers, (std::vector<std::string>{
                           "      Язык Pascal:", "      Язык Алгоритмический:", "      Язык Basic:",
                           "      Язык C++:", "      Язык Python:"}));
    EXPECT_EQ(rows, (std::vector<int>{9, 10, 10, 10, 7}));
    EXPECT_EQ(lines[lines.size() - 2], kFooter);
    EXPECT_EQ(lines.back(), "");
}

TEST(TaskExport, AnswerLineHasTwoSpacesBeforeANonNegativeAnswerAndOneBeforeANegative) {
    // The entry puts one space after the colon, and FormatAnswer puts another before a number that
    // is not negative: " 40" gives two spaces, "-5" one.
    const struct {
        int c;
        const char* line;
    } cases[] = {{40, "Ответ:  40"}, {0, "Ответ:  0"}, {-5, "Ответ: -5"}};
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        WriteBytes(kAnswerMarkerName, "");
        TaskState s = KindOneTask(kCpp);
        // Replaces the answer after the task is drawn, so the sign can be chosen without looking
        // for a task that has it.
        s.expectedAnswer = tiklar::FormatAnswer(c.c);
        ASSERT_EQ(ExportAnswering(s, {BoxAnswer::Yes}), ExportOutcome::Written) << c.line;
        const auto lines = TasksFileLines();
        // Guards the index below, which would wrap round for a file of fewer than two lines.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], c.line);
    }
}

TEST(TaskExport, QuestionsAskForOneLanguageThenForAllFive) {
    ScratchDirectory scratch;
    TaskState s = KindOneTask(4);
    // Two refusals bring up both questions and write nothing.
    RecordedBoxes boxes({BoxAnswer::No, BoxAnswer::No});
    ExportTask(s, "Python", boxes);
    // Guards the indexing and also shows that no third box follows.
    ASSERT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(boxes.asked[0].title, "Сохранение задания");
    // Lines within a box text are parted by a lone CR, unlike the CR LF of the tasks file.
    EXPECT_EQ(boxes.asked[0].text, "Файл для добавления задания\r"
                                   "\"Задания Тиклар - Vuvovoroz azavurod\"\r"
                                   "\r"
                                   "Сохранить текст задания для языка Python?");
    // No and Cancel differ here: No goes on to the question about all languages, Cancel ends the
    // export. The second question has nothing to go on to and offers only Yes and No.
    EXPECT_EQ(boxes.asked[0].buttons, BoxButtons::YesNoCancel);
    EXPECT_EQ(boxes.asked[1].title, "Сохранение задания");
    EXPECT_EQ(boxes.asked[1].text, "Сохранить текст задания для языков\r"
                                   "Pascal, Алгоритмический, Basic, C++ и Python?");
    EXPECT_EQ(boxes.asked[1].buttons, BoxButtons::YesNo);
}

TEST(TaskExport, CancelOrDeclineWritesNothing) {
    const struct {
        const char* name;
        // A list that runs out stands for a box closed without an answer: an empty one closes the
        // first box, a single No the second.
        std::vector<BoxAnswer> answers;
    } cases[] = {
        {"cancel", {BoxAnswer::Cancel}},
        {"first box closed", {}},
        {"no, then no", {BoxAnswer::No, BoxAnswer::No}},
        {"no, then closed", {BoxAnswer::No}},
    };
    // Plain ASCII, so the question about a foreign encoding does not come into play.
    const std::string earlier = "earlier entry\r\n\r\n";
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        WriteBytes(kTasksFileName, earlier);
        WriteBytes(kAnswerMarkerName, "");
        TaskState s = KindOneTask(kCpp);
        EXPECT_EQ(ExportAnswering(s, c.answers), ExportOutcome::NotWritten) << c.name;
        EXPECT_EQ(ReadBytes(kTasksFileName), earlier) << c.name;
        // An empty string means the marker is still there; had it been removed, the read would
        // give no value.
        EXPECT_EQ(ReadBytes(kAnswerMarkerName), "") << c.name;
    }
}

TEST(TaskExport, LaterExportsAppendAfterTheEntriesBefore) {
    ScratchDirectory scratch;
    TaskState s = KindOneTask(kCpp);
    ASSERT_EQ(ExportAnswering(s, {BoxAnswer::Yes}), ExportOutcome::Written);
    const std::string first = ReadBytes(kTasksFileName).value_or("");
    ASSERT_EQ(ExportAnswering(s, {BoxAnswer::Yes}), ExportOutcome::Written);
    // The same state exported twice gives the same bytes twice, with nothing added between the
    // entries and nothing written only once per file.
    EXPECT_EQ(ReadBytes(kTasksFileName), first + first);
}

TEST(TaskExport, TasksFileIsWindows1251WithCrLf) {
    ScratchDirectory scratch;
    WriteBytes(kAnswerMarkerName, "");
    TaskState s = KindOneTask(kCpp);
    ASSERT_EQ(ExportAnswering(s, {BoxAnswer::Yes}), ExportOutcome::Written);
    const std::string bytes = ReadBytes(kTasksFileName).value_or("");
    // The escaped bytes are Язык in Windows-1251, one byte a letter. UTF-8 takes two bytes for
    // each of them, so an entry in UTF-8 would not be found. The next search does the same for
    // Ответ.
    EXPECT_NE(bytes.find("\r\n      \xDF\xE7\xFB\xEA C++:\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n\xCE\xF2\xE2\xE5\xF2: "), std::string::npos);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A LF needs a CR before it and a CR needs a LF after it; the first and last bytes of the
        // file are handled apart, as they have no neighbour on that side.
        const bool bareLf = bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r');
        const bool bareCr = bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n');
        ASSERT_FALSE(bareLf || bareCr) << "a line end other than CR LF at byte " << i;
    }
    // One CR LF ends the last line of text, the second is the blank line that parts this entry
    // from the next.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "\r\n\r\n");
}

TEST(TaskExport, TasksFileThatCannotBeWrittenKeepsTheTaskOpenAndSaysWhatIsInTheWay) {
    // The temporary file is named after the tasks file with a tilde in front; a directory of that
    // name blocks the rewrite.
    const std::string temp = std::string("~") + kTasksFileName;
    // /dev/full can be opened, but writes to it fail for lack of space. The message expected is
    // the one for something that is not an ordinary file, so the kind of file has to be noticed
    // and not just the failed write.
    const struct {
        const char* name;
        // A std::function and not a plain pointer, because one of the lambdas captures temp.
        std::function<void()> makeFault;
        std::string why; // the message's last sentence; %1 the folder, known in the scratch one
    } cases[] = {
        {"the tasks file is a directory", [] { std::filesystem::create_directory(kTasksFileName); },
         "\"Задания Тиклар - Vuvovoroz azavurod.txt\" не обычный файл: записать в него нельзя."},
        {"the tasks file is a device",
         [] { std::filesystem::create_symlink("/dev/full", kTasksFileName); },
         "\"Задания Тиклар - Vuvovoroz azavurod.txt\" не обычный файл: записать в него нельзя."},
        {"the temporary name is a directory", [&temp] { std::filesystem::create_directory(temp); },
         "На месте временного файла \"" + temp +
             "\" в папке \"%1\" находится не обычный файл (ссылка, канал или папка); его нужно "
             "убрать."},
    };
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        c.makeFault();
        TaskState s = KindOneTask(kCpp);
        RecordedBoxes boxes({BoxAnswer::Yes});
        EXPECT_EQ(ExportTask(s, "C++", boxes), ExportOutcome::NotWritten) << c.name;
        // The first box is the question, the second the error. No answer is scripted for the error
        // box, as it only informs.
        ASSERT_EQ(boxes.asked.size(), 2u) << c.name;
        EXPECT_EQ(boxes.asked[1].title, "Ошибка!") << c.name;
        // The folder can be filled in only now, with the scratch directory current. Reasons
        // without %1 pass through arg unchanged.
        EXPECT_EQ(boxes.asked[1].text,
                  "Задание не записано в файл \"Задания Тиклар - Vuvovoroz azavurod.txt\".\r"
                  "Файл остался прежним. " +
                      QString::fromStdString(c.why).arg(QDir::currentPath()).toStdString())
            << c.name;
    }
}

TEST(TaskExport, EntryCutShortByTheFileSizeLimitLeavesTheTasksFileAsItWas) {
    ScratchDirectory scratch;
    const std::string earlier(500, 'e');
    WriteBytes(kTasksFileName, earlier);
    TaskState s = KindOneTask(kCpp);
    // Run in a child so that the size limit and the ignored signal do not carry over to later
    // tests.
    const int code = RunInChild([&s, &earlier] {
        std::signal(SIGXFSZ, SIG_IGN);
        // The old file has 500 bytes and the limit is 600, so there is room for the old content
        // and 100 bytes of the entry. The rest of the entry meets the limit.
        const rlimit limit{earlier.size() + 100, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        RecordedBoxes boxes({BoxAnswer::Yes});
        const bool failed = ExportTask(s, "C++", boxes) == ExportOutcome::NotWritten;
        // Two boxes mean the question and then the error, so a failure that was not shown to the
        // user gives 1.
        return failed && boxes.asked.size() == 2 ? 0 : 1;
    });
    EXPECT_EQ(code, 0) << "the cut-short export was not reported as failed";
    EXPECT_EQ(ReadBytes(kTasksFileName), earlier);
}

// A page of the tmpfs is 4096 bytes. The old file ends 296 bytes short of a
// page; with no room for the copy, or with room for the copy and the rest of its
// last page, so that the entry's write lands 296 bytes and then meets the full disk.
TEST(TaskExport, NearlyFullDiskIsReportedAndLeavesTheTasksFileByteIdentical) {
    constexpr std::size_t kPage = 4096;
    // 409600 - 296 - 2 filler bytes and the CR LF make 409304, which takes up 100 pages with 296
    // bytes left in the last one.
    const std::string old = std::string(100 * kPage - 296 - 2, 'o') + "\r\n";
    // The copy needs 100 pages. With 50 free it fails part way; with exactly 100 it fits, and the
    // entry then has only the unused end of the last page.
    const struct {
        const char* name;
        std::size_t free;
    } cases[] = {
        {"no room for the copy", 50 * kPage},
        {"room for the copy and 296 bytes of the entry", 100 * kPage},
    };
    for (const auto& c : cases) {
        SmallDisk disk(2 * 1024 * 1024);
        // Where such a disk cannot be set up, the test is skipped with the reason instead of
        // failing.
        if (!disk.unavailable().empty())
            GTEST_SKIP() << disk.unavailable();
        // Must come before LeaveFree, as the old file takes space of its own on the disk.
        WriteBytes(kTasksFileName, old);
        ASSERT_TRUE(disk.LeaveFree(c.free)) << c.name;
        TaskState s = KindOneTask(kCpp);
        RecordedBoxes boxes({BoxAnswer::Yes});
        EXPECT_EQ(ExportTask(s, "C++", boxes), ExportOutcome::NotWritten) << c.name;
        ASSERT_EQ(boxes.asked.size(), 2u) << c.name;
        EXPECT_EQ(boxes.asked[1].title, "Ошибка!") << c.name;
        // The disk, not the file, is in the way: the message says what to check,
        // in the folder named as its own test shows it, on lines of their own.
        EXPECT_NE(boxes.asked[1].text.find("Файл остался прежним. Проверьте, что " +
                                           tiklar::InWorkingFolder().toStdString() +
                                           "можно создавать файлы и на диске есть место."),
                  std::string::npos)
            << c.name << ": " << boxes.asked[1].text;
        // EXPECT_EQ would print both contents on failure, some 400 kilobytes each.
        EXPECT_TRUE(ReadBytes(kTasksFileName) == old) << c.name;
        // A partial copy left behind would go on using up the space that is already short.
        EXPECT_FALSE(std::filesystem::exists(std::string("~") + kTasksFileName)) << c.name;
    }
}

// A file another program wrote in another encoding is asked about before a
// Windows-1251 entry is mixed into it; one in Windows-1251 or plain ASCII is not.
TEST(TaskExport, TasksFileInAnotherEncodingIsAskedAboutBeforeTheEntryIsAppended) {
    // The UTF-16 text contains zero bytes, so its length of 10 is given: two for the mark and two
    // for each of four letters. The Windows-1251 bytes are not valid UTF-8, since \xC7 would need
    // a continuation byte after it and \xE0 is none. ASCII reads the same in both encodings, so
    // nothing would be mixed.
    const struct {
        const char* name;
        std::string old;
        const char* encoding; // named in the question; null when nothing is asked
    } cases[] = {
        {"UTF-8", "Задание 1\r\nОтвет:  5\r\n\r\n", "UTF-8"},
        {"UTF-8 with its mark", "\xEF\xBB\xBFTask 1\r\n\r\n", "UTF-8"},
        {"UTF-16", std::string("\xFF\xFET\0a\0s\0k\0", 10), "UTF-16"},
        {"Windows-1251", "\xC7\xE0\xE4\xE0\xED\xE8\xE5 1\r\n\r\n", nullptr},
        {"ASCII alone", "Task 1\r\n\r\n", nullptr},
    };
    for (const auto& c : cases)
        for (const BoxAnswer reply : {BoxAnswer::No, BoxAnswer::Yes}) {
            SCOPED_TRACE(c.name);
            ScratchDirectory scratch;
            WriteBytes(kTasksFileName, c.old);
            TaskState s = KindOneTask(kCpp);
            // For a file that raises no question the second answer stays unused, and both replies
            // must give the same result.
            RecordedBoxes boxes({BoxAnswer::Yes, reply});
            const ExportOutcome outcome = ExportTask(s, "C++", boxes);
            // Without a question the entry is written; with one, only after Yes.
            const bool written = !c.encoding || reply == BoxAnswer::Yes;
            EXPECT_EQ(outcome, written ? ExportOutcome::Written : ExportOutcome::NotWritten);
            const std::string bytes = ReadBytes(kTasksFileName).value_or("");
            // The old bytes must still stand in front as they were: agreeing to the mix does not
            // convert them.
            EXPECT_TRUE(written ? bytes.size() > c.old.size() && bytes.starts_with(c.old)
                                : bytes == c.old);
            ASSERT_EQ(boxes.asked.size(), c.encoding ? 2u : 1u);
            // There is no second box to look at when nothing was asked.
            if (!c.encoding)
                continue;
            EXPECT_EQ(boxes.asked[1].title, "Сохранение задания");
            EXPECT_EQ(boxes.asked[1].buttons, BoxButtons::YesNo);
            EXPECT_EQ(boxes.asked[1].text,
                      std::string("Файл \"Задания Тиклар - Vuvovoroz azavurod.txt\" записан не в "
                                  "кодировке Windows-1251, в которой программа записывает "
                                  "задания, а, по-видимому, в ") +
                          c.encoding +
                          ".\rЕсли дописать к нему задание, в файле смешаются две кодировки, и "
                          "часть текста будет читаться неверно.\r\rВсё равно дописать задание?");
        }
}

// The working folder was removed while the trainer ran and made again under
// the same path: the entry goes there. Merely removed, it stays the one named.
TEST(TaskExport, WorkingFolderMadeAgainTakesTheEntry) {
    ScratchDirectory scratch;
    // A name outside ASCII, so the remembered path has to survive conversion as well.
    const QString folder = QDir::currentPath() + "/класс";
    ASSERT_TRUE(QDir().mkdir(folder) && QDir::setCurrent(folder));
    // The path has to be remembered while the folder still exists and is the current one.
    tiklar::RememberWorkingFolder(folder);
    // Linux lets a process remove the directory it stands in; the process stays there, but no file
    // can be created in it any more.
    ASSERT_TRUE(QDir().rmdir(folder));
    TaskState s = KindOneTask(kCpp);
    RecordedBoxes gone({BoxAnswer::Yes});
    EXPECT_EQ(ExportTask(s, "C++", gone), ExportOutcome::NotWritten);
    ASSERT_EQ(gone.asked.size(), 2u);
    // The message falls back on the words for the current folder instead of naming a path.
    EXPECT_NE(gone.asked[1].text.find("в текущей папке"), std::string::npos) << gone.asked[1].text;

    // The new folder has the same path but is another directory, and the process still stands in
    // the removed one. A bare file name would therefore still fail; the entry has to go by the
    // remembered path.
    ASSERT_TRUE(QDir().mkdir(folder));
    RecordedBoxes madeAgain({BoxAnswer::Yes});
    EXPECT_EQ(ExportTask(s, "C++", madeAgain), ExportOutcome::Written);
    // Only the question was asked, so the move to the new folder happens without troubling the
    // user.
    EXPECT_EQ(madeAgain.asked.size(), 1u);
    // Looked up by full path, which shows that the file is in the new folder whatever the
    // process's current directory is.
    EXPECT_TRUE(QFile::exists(folder + "/" + QString::fromUtf8(kTasksFileName)));
    // The remembered folder is shared by the whole process, so it is cleared here; later tests
    // would otherwise be tied to a folder that is not theirs.
    tiklar::RememberWorkingFolder(QString());
}

} // namespace
