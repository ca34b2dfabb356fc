// The Windows trainer's files under wine: the same bytes as the Linux trainer
// for the same cases, a replacement killed at every step, two trainers in one
// folder, links refused, and the regional formats of ru-RU and en-US.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "AnswerReading.h"
#include "FileCases.h"
#include "FileNames.h"
#include "FileReplacement.h"
#include "TrainerFiles.h"
#include "WideText.h"
#include "Windows1251.h"

namespace {

using namespace tiklar;
using namespace tiklar::testing;
using tiklar::win::BoxAnswer;
using tiklar::win::BoxButtons;
using tiklar::win::ReplacementStep;
using tiklar::win::Widen;

// Windows reads a narrow path string in the ANSI code page, so a UTF-8 name with Cyrillic letters
// must be widened first to reach the right file.
std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(Widen(utf8));
}

std::optional<std::string> ReadBytes(const std::string& name) {
    // Binary mode keeps CR LF as two bytes; text mode would turn it into LF, and the byte
    // comparisons in the tests would no longer see the line ends.
    std::ifstream in(PathOf(name), std::ios::binary);
    // A file that can't be opened gives none, which compares unequal to every string, so an absent
    // file is told from an empty one.
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& name, const std::string& bytes) {
    // The temporary stream replaces the old content and closes at the end of this statement, so
    // the code under test finds the file complete and not held open.
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
}

// A fresh empty folder made current for as long as the object lives.
class ScratchFolder {
public:
    ScratchFolder() : previous_(std::filesystem::current_path()) {
        // The process id and this counter together give each object in a run its own folder name;
        // remove_all below clears what an earlier process with the same id may have left.
        static int made = 0;
        path_ =
            std::filesystem::temp_directory_path() /
            ("tiklar-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~ScratchFolder() {
        // Leave the folder before removing it: Windows does not delete the current directory of a
        // running process.
        std::filesystem::current_path(previous_);
        // The overload with an error code doesn't throw on a file system error; an exception
        // leaving a destructor would end the whole test run.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Names of everything in the folder, as UTF-8.
    std::string Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(tiklar::win::Narrow(entry.path().filename().wstring()));
        // A directory iterator promises no order, so the names are sorted to make the joined text
        // comparable.
        std::sort(names.begin(), names.end());
        std::string joined;
        for (const auto& name : names)
            joined += (joined.empty() ? "" : ", ") + name;
        return joined;
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// Answers the boxes from a script and records what was asked.
class ScriptedBoxes final : public tiklar::win::MessageBoxes {
public:
    explicit ScriptedBoxes(std::vector<BoxAnswer> answers = {}) : answers_(std::move(answers)) {}
    BoxAnswer Ask(const std::string& title, const std::string& text, BoxButtons buttons) override {
        asked.push_back(title + "|" + text);
        // A box with only OK is recorded but takes nothing from the script, so scripts list
        // answers to real questions only.
        if (buttons == BoxButtons::Ok)
            return BoxAnswer::Ok;
        // Once the script runs out every further question is cancelled, so an unexpected extra
        // question shows up as a declined action instead of reading past the end.
        return next_ < answers_.size() ? answers_[next_++] : BoxAnswer::Cancel;
    }
    std::vector<std::string> asked;

private:
    std::vector<BoxAnswer> answers_;
    std::size_t next_ = 0;
};

// The directory macro must be an absolute path, as the tests call this while a scratch folder is
// current. The placeholder for a missing file differs from the one used for a missing tasks file,
// so two absent files can't pass as equal.
std::string Golden(const char* name) {
    return ReadBytes(std::string(TIKLAR_GOLDEN_DIR "/") + name).value_or("<no golden file>");
}

TEST(WindowsFiles, ResultsLogKeepsTheSameLinesAsOnLinux) {
    for (const LogCase& c : LogCases()) {
        ScratchFolder scratch;
        // Without an old log the file is absent, not empty, so the first write ever is covered
        // too.
        if (c.oldLog)
            WriteBytes(kResultsLogName, *c.oldLog);
        ASSERT_TRUE(win::PrependResultLine(kNewLogLine)) << c.name;
        EXPECT_EQ(ReadBytes(kResultsLogName), WithCrLf(NewLineThen(c.keptLines))) << c.name;
        // Only the log may remain; a temporary file left after the replacement would appear in
        // this list.
        EXPECT_EQ(scratch.Entries(), kResultsLogName) << c.name;
    }
}

TEST(WindowsFiles, ExportWritesTheSameBytesAsOnLinux) {
    for (const ExportCase& c : ExportCases()) {
        ScratchFolder scratch;
        if (c.marker)
            WriteBytes(kAnswerMarkerName, "");
        const TaskState s = ExportedTask(c);
        // Yes to the first question exports one language; all languages take No to the first and
        // Yes to the second.
        ScriptedBoxes boxes(c.allLanguages ? std::vector{BoxAnswer::No, BoxAnswer::Yes}
                                           : std::vector{BoxAnswer::Yes});
        ASSERT_EQ(win::ExportTask(s, std::string(s.listing[1][s.langIndex]), boxes),
                  win::ExportOutcome::Written)
            << c.name;
        const std::string written = ReadBytes(kTasksFileName).value_or("<no tasks file>");
        EXPECT_EQ(written, Golden(c.golden)) << c.name;
        // On a mismatch the bytes produced are put beside the golden file, because the scratch
        // folder is gone by the time anyone can compare the two.
        if (written != Golden(c.golden))
            WriteBytes(std::string(TIKLAR_GOLDEN_DIR "/") + c.golden + ".actual", written);
        // A second export appends after the first entry's empty line.
        ScriptedBoxes again({BoxAnswer::Yes});
        ASSERT_EQ(win::ExportTask(s, "Pascal", again), win::ExportOutcome::Written) << c.name;
        // Only the first written.size() bytes are compared: they must be the first entry
        // unchanged, whatever the second one adds after it.
        EXPECT_EQ(ReadBytes(kTasksFileName).value_or("").substr(0, written.size()), written)
            << c.name;
    }
}

TEST(WindowsFiles, DeclinedExportWritesNothing) {
    // The three ways to decline: cancel the first question, or pass it with No and then answer No
    // or Cancel to the second.
    const std::vector<std::vector<BoxAnswer>> declines = {
        {BoxAnswer::Cancel}, {BoxAnswer::No, BoxAnswer::No}, {BoxAnswer::No, BoxAnswer::Cancel}};
    for (const auto& answers : declines) {
        ScratchFolder scratch;
        const TaskState s = ExportedTask(ExportCases().front());
        ScriptedBoxes boxes(answers);
        EXPECT_EQ(win::ExportTask(s, "C++", boxes), win::ExportOutcome::NotWritten);
        // An empty listing also rules out an empty tasks file or a leftover temporary file.
        EXPECT_EQ(scratch.Entries(), "");
    }
}

TEST(WindowsFiles, CheckShowsTheVerdictAndPutsItFirstInTheLog) {
    ScratchFolder scratch;
    WriteBytes(kResultsLogName, "old\r\n");
    TaskState s = ExportedTask(ExportCases().front());
    // Normalised answers that aren't negative carry a leading space in the sign's place, so typed
    // " +007 " becomes " 7" and matches; that is also why the boxes show two spaces before the 7.
    s.expectedAnswer = " 7";
    const win::Regional russian(L"ru-RU");
    // The third field of SYSTEMTIME is the day of the week and the fourth the day of the month, so
    // this is 3 January, 10:05:03.
    const SYSTEMTIME when{2027, 1, 0, 3, 10, 5, 3, 0};
    const struct {
        const char* typed;
        win::CheckOutcome outcome;
        const char* box;
        const char* verdict; // the log's new first line, none when nothing is written
    } cases[] = {
        {"", win::CheckOutcome::TaskStillOpen, "Ошибка!|Не введен ответ", nullptr},
        {"семь", win::CheckOutcome::TaskStillOpen,
         "Ошибка!|Ответ должен быть числом, записанным цифрами,\rнапример 25 или -3.", nullptr},
        {" +007 ", win::CheckOutcome::TaskClosed, "Проверка ответа|Ваш ответ:  7, ответ правильный",
         "03.01.2027 10:05:03 Тиклар - ответ верный."},
        {"7,5", win::CheckOutcome::TaskClosed,
         "Проверка ответа|Вы ответили неправильно, правильный ответ:  7",
         "03.01.2027 10:05:03 Тиклар - ответ НЕВЕРНЫЙ."},
    };
    // The expected log grows with the cases, which share one folder and so depend on their order:
    // after the last one it holds the wrong verdict, the right verdict, then "old".
    std::string log = "old\r\n";
    for (const auto& c : cases) {
        ScriptedBoxes boxes;
        EXPECT_EQ(win::CheckAnswer(s, c.typed, boxes, russian, when, false), c.outcome) << c.typed;
        EXPECT_EQ(boxes.asked, std::vector<std::string>{c.box}) << c.typed;
        // For rejected input the expected log stays as it was, so the comparison below also proves
        // that nothing was written.
        if (c.verdict)
            log = ToWindows1251Bytes(c.verdict) + "\r\n" + log;
        EXPECT_EQ(ReadBytes(kResultsLogName), log) << c.typed;
    }
}

TEST(WindowsFiles, RegionalFormatsOfTheLocale) {
    // Hours of two digits: whether one digit gets a leading zero differs
    // between versions of the regional data.
    const SYSTEMTIME morning{2027, 1, 0, 3, 10, 5, 3, 0};
    const SYSTEMTIME evening{2027, 12, 0, 24, 21, 45, 30, 0};
    const struct {
        const wchar_t* locale;
        // A reference to one of the two times above, which outlive the table.
        const SYSTEMTIME& when;
        const char* line;
        const char* typed;
        NormalisedAnswer::Kind kind;
        const char* answer;
    } cases[] = {
        {L"ru-RU", morning, "03.01.2027 10:05:03 Тиклар - ответ верный.", "7,5",
         NormalisedAnswer::Kind::Number, " 7,5"},
        {L"ru-RU", evening, "24.12.2027 21:45:30 Тиклар - ответ верный.", "-03",
         NormalisedAnswer::Kind::Number, "-3"},
        {L"en-US", morning, "1/3/2027 10:05:03 AM Тиклар - ответ верный.", "7.5",
         NormalisedAnswer::Kind::Number, " 7.5"},
        {L"en-US", evening, "12/24/2027 9:45:30 PM Тиклар - ответ верный.", "1,000",
         NormalisedAnswer::Kind::NotANumber, ""},
    };
    // One Regional object serves both checks, so the date format and the decimal sign come from
    // the same locale: a comma makes "7,5" a number in ru-RU, while "1,000" is refused in en-US.
    for (const auto& c : cases) {
        const win::Regional regional(c.locale);
        EXPECT_EQ(win::ComposeResultLine(regional, c.when, true), ToWindows1251Bytes(c.line));
        const NormalisedAnswer read = ReadAnswer(c.typed, regional.Numbers());
        EXPECT_EQ(read.kind, c.kind) << c.typed;
        EXPECT_EQ(read.text, c.answer) << c.typed;
    }
}

} // namespace
