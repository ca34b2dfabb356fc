/*
 * Calls WriteSheet in the test's own process and checks the sheet and key it writes against
 * content built a second way. For that, the same seed is drawn again through NewTask, and the
 * tasks are put through the window's export, the explanation text or Qt's encoder, which works
 * only while both sides draw in the same order. The later tests put earlier bytes into both files
 * and stop the run, by a hook that fails or ends the process at a chosen step or by a kill from
 * outside. RunWhole has to come first there, as it records the finished files that the stopped
 * runs are compared with.
 */
#include <gtest/gtest.h>

#include <QStringEncoder>

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ExplanationText.h"
#include "NewTask.h"
#include "SheetFiles.h"
#include "SheetRandom.h"
#include "TaskEntryText.h"
#include "TaskExport.h"
#include "WriteSheet.h"

namespace {

using tiklar::BoxAnswer;
using tiklar::SheetOptions;

// Answers the export's questions from a script, over and over.
class ScriptedBoxes final : public tiklar::MessageBoxes {
public:
    // The script must hold at least one answer, as its size is the divisor when an answer is
    // picked.
    explicit ScriptedBoxes(std::vector<BoxAnswer> answers) : answers_(std::move(answers)) {}
    BoxAnswer Ask(const QString&, const QString&, tiklar::BoxButtons) override {
        // With the answers No and Yes, questions 0, 1 and 2 get No, Yes and No.
        return answers_[next_++ % answers_.size()];
    }

private:
    std::vector<BoxAnswer> answers_;
    // Counts on across tasks without a reset, so a task starts at the first answer only if the
    // exports before it used up whole rounds of the script.
    std::size_t next_ = 0;
};

class WriteSheetTest : public tiklar::testing::InFreshDirectory {
protected:
    // Runs the sheet in a subdirectory of its own, with file names relative to it.
    QByteArray SheetIn(const QString& subdirectory, const SheetOptions& options, uint64_t seed) {
        // A run adds to a file that is already there, so two runs in one directory would end up in
        // one sheet.
        EnterSubdirectory(subdirectory);
        const tiklar::SheetOutcome outcome = tiklar::WriteSheet(options, seed);
        // A fatal assertion cannot be used in a function that returns a value, so a failed run is
        // recorded and the file is read all the same.
        EXPECT_TRUE(outcome.done()) << outcome.text().toStdString();
        // The current directory stays the run's own after the return, so that callers can read the
        // key by its relative name.
        return tiklar::testing::ReadBytes(options.sheetPath);
    }

    void EnterSubdirectory(const QString& name) {
        // The path starts from the test's top directory and not from the current one, so
        // successive calls do not nest. A directory that exists already is accepted.
        ASSERT_TRUE(QDir(dir.path()).mkpath(name));
        ASSERT_TRUE(QDir::setCurrent(Path(name)));
    }
};

// No language means a sheet in all of them. The sheet's path keeps its default.
SheetOptions Options(int taskCount, std::optional<int> language, bool withAnswers,
                     const QString& keyPath = {}) {
    SheetOptions options;
    options.taskCount = taskCount;
    options.language = language;
    options.withAnswers = withAnswers;
    options.keyPath = keyPath;
    return options;
}

struct ExportCase {
    const char* name;
    std::optional<int> language;
    const char* shownLanguage;
    bool withAnswers;
    std::vector<BoxAnswer> answers; // to the export's questions
};

// The name has to match the index: 0 is Pascal and 3 is C++, while the row without a language
// shows Python because the test then sets index 4. That row also needs two answers for each task,
// No and then Yes.
const ExportCase kExportCases[] = {
    {"Pascal with answers", 0, "Pascal", true, {BoxAnswer::Yes}},
    {"C++ without answers", 3, "C++", false, {BoxAnswer::Yes}},
    {"all five languages with answers",
     std::nullopt,
     "Python",
     true,
     {BoxAnswer::No, BoxAnswer::Yes}},
};

TEST_F(WriteSheetTest, SheetHoldsExactlyWhatTheWindowsExportWritesForTheSameTasks) {
    constexpr int kTasks = 40;
    constexpr uint64_t kSeed = 2024;
    for (const ExportCase& c : kExportCases) {
        SCOPED_TRACE(c.name);
        const QByteArray sheet = SheetIn(QString("sheet-%1").arg(c.name),
                                         Options(kTasks, c.language, c.withAnswers), kSeed);

        // The export writes to the tasks file in the current directory, so it needs a directory
        // apart from the sheet's.
        EnterSubdirectory(QString("window-%1").arg(c.name));
        if (c.withAnswers)
            QFile("56.txt").open(QIODevice::WriteOnly);
        // One state and one generator serve all forty tasks, as a sheet is a single sequence of
        // draws. Starting either anew for each task would not follow that sequence.
        tiklar::TaskState s;
        s.langIndex = static_cast<uint8_t>(c.language.value_or(4));
        tiklar::SheetRandom random(kSeed);
        ScriptedBoxes boxes(c.answers);
        for (int n = 0; n < kTasks; ++n) {
            tiklar::NewTask(s, random);
            // Stops at the first task that is not written, since the rest of the file would be out
            // of step with the sheet.
            ASSERT_EQ(tiklar::ExportTask(s, c.shownLanguage, boxes),
                      tiklar::ExportOutcome::Written);
        }
        tiklar::testing::ExpectSameFile(sheet, tiklar::testing::ReadBytes(tiklar::kTasksFileName));
    }
}

TEST_F(WriteSheetTest, SameSeedDrawsTheSameSheetAndKeyAgain) {
    const SheetOptions options = Options(60, std::nullopt, true, "key.txt");
    const QByteArray first = SheetIn("first", options, 7);
    // Has to be read before the next run, which changes the current directory.
    const QByteArray firstKey = tiklar::testing::ReadBytes("key.txt");
    const QByteArray again = SheetIn("again", options, 7);
    tiklar::testing::ExpectSameFile(again, first);
    // The key now comes from the directory of the second run, which is the current one.
    tiklar::testing::ExpectSameFile(tiklar::testing::ReadBytes("key.txt"), firstKey);
    EXPECT_TRUE(SheetIn("other", options, 8) != first) << "another seed should draw another sheet";
}

// The answer line of a key entry and the explanation that follows it.
struct KeyEntry {
    std::string answerLine;
    std::vector<std::string> explanation;
};

// A line that begins with "Задание " opens an entry and the lines after it belong to its
// explanation. The heading before the first entry is dropped, and so are blank lines at the end of
// an entry, but not those inside it. An explanation line that began with the same word would be
// taken for a new entry.
std::vector<KeyEntry> KeyEntries(const std::vector<std::string>& lines) {
    std::vector<KeyEntry> entries;
    for (const std::string& line : lines) {
        if (line.rfind("Задание ", 0) == 0)
            entries.push_back({line, {}});
        else if (!entries.empty())
            entries.back().explanation.push_back(line);
    }
    for (KeyEntry& entry : entries)
        while (!entry.explanation.empty() && entry.explanation.back().empty())
            entry.explanation.pop_back();
    return entries;
}

// The explanation the trainer's «Разбор» gives, one line per element.
std::vector<std::string> ShownExplanation(const tiklar::Explanation& e) {
    std::vector<std::string> lines;
    const std::string text = ExplanationText(e, tiklar::ExplanationForm::Full);
    // Each line is taken up to its line end, and text after the last one is left out: "a\nb\n"
    // gives a and b, while "a\nb" gives only a. The text therefore has to end with a line end.
    for (std::size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos;
         from = end + 1)
        lines.push_back(text.substr(from, end - from));
    return lines;
}

TEST_F(WriteSheetTest, KeyGivesEachTaskTheAnswerLineOfTheSheetAndItsExplanation) {
    constexpr int kTasks = 300;
    constexpr uint64_t kSeed = 19;
    const QByteArray sheet = SheetIn("run", Options(kTasks, 2, true, "key.txt"), kSeed);
    std::vector<std::string> answerLines;
    for (const std::string& line : tiklar::testing::Lines1251(sheet))
        if (line.rfind("Ответ: ", 0) == 0)
            answerLines.push_back(line);
    const std::vector<KeyEntry> key =
        KeyEntries(tiklar::testing::Lines1251(tiklar::testing::ReadBytes("key.txt")));
    // Both sizes are checked before the loop, which uses one index for both lists.
    ASSERT_EQ(answerLines.size(), std::size_t{kTasks});
    ASSERT_EQ(key.size(), std::size_t{kTasks});

    // The same seed drawn again, task by task, as the trainer would explain it.
    tiklar::SheetRandom random(kSeed);
    tiklar::TaskState s;
    s.langIndex = 2;
    for (std::size_t n = 0; n < key.size(); ++n) {
        SCOPED_TRACE("task " + std::to_string(n + 1));
        tiklar::ExplanationTrace trace;
        // The trace records this one task while it is drawn, so each task needs a fresh one, and
        // it has to be explained before the next draw changes the state.
        tiklar::NewTask(s, random, &trace);
        const std::optional<tiklar::Explanation> e = trace.Explain(s, s.langIndex);
        ASSERT_TRUE(e);
        EXPECT_EQ(key[n].answerLine, "Задание " + std::to_string(n + 1) + ". " + answerLines[n]);
        EXPECT_EQ(key[n].explanation, ShownExplanation(*e));
        // Guards the call of back() below, which an empty explanation does not allow.
        ASSERT_FALSE(key[n].explanation.empty());
        const std::string& answerLine = answerLines[n];
        // The answer is what follows the colon and its spaces. In "Ответ: 17" the colon is at byte
        // 10, the search starts at 11 and finds the first digit at 12, so with c = 17 the last
        // line must be "Итог: c = 17, правильный ответ: 17".
        EXPECT_EQ(
            key[n].explanation.back(),
            "Итог: c = " + std::to_string(s.c) + ", правильный ответ: " +
                answerLine.substr(answerLine.find_first_not_of(' ', answerLine.find(':') + 1)));
    }
}

TEST_F(WriteSheetTest, KeyOfASheetInAllLanguagesNamesTheLanguageItExplainsIn) {
    // The returned sheet is not needed: the call is made for the key, which is then read from the
    // directory it leaves current.
    SheetIn("all", Options(5, std::nullopt, true, "key.txt"), 3);
    const std::vector<KeyEntry> key =
        KeyEntries(tiklar::testing::Lines1251(tiklar::testing::ReadBytes("key.txt")));
    ASSERT_EQ(key.size(), 5u);
    for (const KeyEntry& entry : key) {
        EXPECT_TRUE(entry.answerLine.ends_with(" (разбор — на языке Pascal)")) << entry.answerLine;
        ASSERT_FALSE(entry.explanation.empty());
        EXPECT_EQ(entry.explanation.front(), "Программа на языке Pascal:");
    }
}

// What the desktop's Qt encoder writes for UTF-8 text.
QByteArray DesktopBytes(const std::string& utf8) {
    // What becomes of a character that the code page lacks is left to Qt, so the test asks for
    // agreement with Qt and not for a particular substitute.
    QStringEncoder desktop("windows-1251");
    return desktop.encode(QString::fromStdString(utf8));
}

std::string WithCrLf(const std::string& text) {
    std::string out;
    // Expects bare line feeds: a text that already had CR LF would get a second carriage return.
    // It is applied to the explanations only, while the task entries are used as they are
    // composed.
    for (const char ch : text)
        out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return out;
}

// The bytes the sheet and the key had when each was composed as UTF-8 text
// and encoded by Qt: the same for a few seeds, in one language and in all five.
// The sheet's name in the key's heading holds characters the code page lacks.
TEST_F(WriteSheetTest, SheetAndKeyAreTheDesktopEncodingOfTheirTexts) {
    const struct {
        uint64_t seed;
        std::optional<int> language;
    } runs[] = {{1, std::nullopt}, {19, 1}, {2024, 3}};
    constexpr int kTasks = 25;
    // The emoji is one character but two UTF-16 units, so the comparison also covers how much is
    // written in its place.
    const QString sheetName = QString::fromUtf8("лист ї😀\u200b.txt");
    for (const auto& run : runs) {
        SCOPED_TRACE("seed " + std::to_string(run.seed));
        SheetOptions options = Options(kTasks, run.language, true, "ключ.txt");
        options.sheetPath = sheetName;
        const QByteArray sheet = SheetIn(QString("seed-%1").arg(run.seed), options, run.seed);

        std::string sheetText;
        std::string keyText = "Ключ к заданиям, добавленным в файл \"" + sheetName.toStdString() +
                              "\" (заданий: " + std::to_string(kTasks) +
                              ", начальное значение генератора: " + std::to_string(run.seed) +
                              ")\r\n\r\n";
        tiklar::TaskState s;
        // A sheet in all languages has its key explained in Pascal, which is index 0.
        s.langIndex = static_cast<uint8_t>(run.language.value_or(0));
        tiklar::SheetRandom random(run.seed);
        for (int n = 1; n <= kTasks; ++n) {
            tiklar::ExplanationTrace trace;
            tiklar::NewTask(s, random, &trace);
            sheetText += tiklar::ComposeTaskEntryText(
                s, run.language ? tiklar::EntryForm::OneLanguage : tiklar::EntryForm::AllLanguages,
                true);
            const tiklar::Explanation e = *trace.Explain(s, s.langIndex);
            // The language is named only when the sheet does not fix one. The last line end makes
            // the blank line between entries.
            keyText += "Задание " + std::to_string(n) + ". Ответ: " + s.expectedAnswer +
                       (run.language ? "" : " (разбор — " + LanguagePhrase(e) + ")") + "\r\n" +
                       WithCrLf(ExplanationText(e, tiklar::ExplanationForm::Full)) + "\r\n";
        }
        tiklar::testing::ExpectSameFile(sheet, DesktopBytes(sheetText));
        tiklar::testing::ExpectSameFile(tiklar::testing::ReadBytes("ключ.txt"),
                                        DesktopBytes(keyText));
    }
}

// The files of a run into a sheet and a key that both hold earlier bytes.
struct SheetAndKey {
    QByteArray sheet;
    QByteArray key;
    // Two pairs are equal only when both files match, so one comparison covers a whole result.
    bool operator==(const SheetAndKey&) const = default;
};

const SheetAndKey kEarlier = {"Earlier sheet\r\n\r\n", "Earlier key\r\n"};

void WriteFiles(const SheetAndKey& files) {
    QFile sheet("sheet.txt");
    QFile key("key.txt");
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly) && key.open(QIODevice::WriteOnly));
    sheet.write(files.sheet);
    key.write(files.key);
}

SheetAndKey ReadFiles() {
    return {tiklar::testing::ReadBytes("sheet.txt"), tiklar::testing::ReadBytes("key.txt")};
}

// Describes a failure briefly without printing the contents, for example as "sheet old, key 5321
// bytes".
std::string Describe(const SheetAndKey& files, const SheetAndKey& earlier) {
    auto one = [](const QByteArray& bytes, const QByteArray& old) {
        return bytes == old ? std::string("old") : std::to_string(bytes.size()) + " bytes";
    };
    return "sheet " + one(files.sheet, earlier.sheet) + ", key " + one(files.key, earlier.key);
}

std::string Leftovers() {
    return QDir().entryList({"~*"}, QDir::Files | QDir::Hidden).join(", ").toStdString();
}

// The points at which a run can be stopped. With two files they make twelve stops, each tried once
// as a failed step and once as a killed process. At Replaced the new file is already in place, so
// it has results of its own.
const tiklar::ReplacementStep kSteps[] = {
    tiklar::ReplacementStep::TempOpened,     tiklar::ReplacementStep::OldBlockCopied,
    tiklar::ReplacementStep::OldBytesCopied, tiklar::ReplacementStep::NewBytesWritten,
    tiklar::ReplacementStep::FlushedToDisk,  tiklar::ReplacementStep::Replaced,
};

// The count of 0 only holds the place until RunWhole sets the real one.
SheetOptions SheetToTheKey() {
    SheetOptions options = Options(0, std::nullopt, true, "key.txt");
    options.sheetPath = "sheet.txt";
    return options;
}

class SheetWithKeyTest : public WriteSheetTest {
protected:
    // What a whole run adds to the earlier files, and how long it took.
    void RunWhole(int taskCount) {
        // Stays set for the stopped runs, so they write the same tasks as the whole one. With the
        // seed fixed too, their finished files can be compared with these byte for byte.
        options.taskCount = taskCount;
        EnterSubdirectory(QString("whole run of %1").arg(taskCount));
        WriteFiles(kEarlier);
        const auto start = std::chrono::steady_clock::now();
        const tiklar::SheetOutcome outcome = tiklar::WriteSheet(options, kSeed);
        ASSERT_TRUE(outcome.done()) << outcome.text().toStdString();
        wholeRun = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        updated = ReadFiles();
    }

    // A stop at any moment leaves each file old or wholly new, and a stop
    // between the two replacements leaves the key new and the sheet old.
    void ExpectWholeFiles(const std::string& context) {
        const SheetAndKey files = ReadFiles();
        const bool sheetNew = files.sheet == updated.sheet;
        const bool keyNew = files.key == updated.key;
        EXPECT_TRUE((sheetNew || files.sheet == kEarlier.sheet) &&
                    (keyNew || files.key == kEarlier.key))
            << context << ": " << Describe(files, kEarlier);
        // The key is replaced before the sheet, so a new sheet beside an old key would mean that
        // the order was broken.
        EXPECT_FALSE(sheetNew && !keyNew) << context << ": the sheet is new but the key is not";
    }

    static constexpr uint64_t kSeed = 31;
    SheetOptions options = SheetToTheKey();
    SheetAndKey updated;
    std::chrono::microseconds wholeRun{};
};

TEST_F(SheetWithKeyTest, RunStoppedAtAnyStepOfEitherFileLeavesTheSheetWithTheKeyOrBothAsBefore) {
    // Differs from the 0 that the child returns when its run gets to the end, so a step that was
    // never reached is noticed.
    constexpr int kKilled = 42;
    RunWhole(300);
    for (const char* stopFile : {"sheet.txt", "key.txt"})
        for (const tiklar::ReplacementStep stop : kSteps) {
            const std::string context =
                std::string(stopFile) + ", step " + std::to_string(static_cast<int>(stop));
            const bool replaced = stop == tiklar::ReplacementStep::Replaced;
            // A false result makes the chosen step of the chosen file fail, and true lets every
            // other step go on.
            const tiklar::SheetHook failAt = [&](const QString& path,
                                                 tiklar::ReplacementStep step) {
                return !(path == stopFile && step == stop);
            };
            EnterSubdirectory(QString::fromStdString("failed at " + context));
            WriteFiles(kEarlier);
            const tiklar::SheetOutcome outcome = tiklar::WriteSheet(options, kSeed, failAt);
            // A failure reported after the replacement comes too late to undo it, so the run still
            // counts as done. Even when the key is the file concerned, the sheet must follow and
            // both end up new.
            EXPECT_EQ(outcome.done(), replaced) << context << ": " << outcome.text().toStdString();
            EXPECT_TRUE(ReadFiles() == (replaced ? updated : kEarlier))
                << context << ", failed step: " << Describe(ReadFiles(), kEarlier);
            EXPECT_EQ(Leftovers(), "") << context << ", failed step";

            // Killed there: only after the key's replacement is it new alone.
            EnterSubdirectory(QString::fromStdString("killed at " + context));
            WriteFiles(kEarlier);
            const int code = tiklar::testing::RunInChild([&] {
                // _exit ends the child inside the hook without running destructors, so nothing is
                // tidied up and the files stay as that step left them.
                tiklar::WriteSheet(options, kSeed,
                                   [&](const QString& path, tiklar::ReplacementStep step) {
                                       if (path == stopFile && step == stop)
                                           ::_exit(kKilled);
                                       return true;
                                   });
                return 0;
            });
            ASSERT_EQ(code, kKilled) << context << ": the step was never reached";
            const bool keyAlone = replaced && std::string(stopFile) == "key.txt";
            // Before a replacement both files are old. Ended right after the key's replacement,
            // the run leaves a new key beside the old sheet; after the sheet's, both are new,
            // because the key went first.
            const SheetAndKey expected = !replaced  ? kEarlier
                                         : keyAlone ? SheetAndKey{kEarlier.sheet, updated.key}
                                                    : updated;
            EXPECT_TRUE(ReadFiles() == expected)
                << context << ", killed: " << Describe(ReadFiles(), kEarlier);
            ExpectWholeFiles(context + ", killed");
            // The next run is not hindered by what the killed one left behind.
            const tiklar::SheetOutcome next = tiklar::WriteSheet(options, kSeed);
            EXPECT_TRUE(next.done()) << context << ": " << next.text().toStdString();
            EXPECT_EQ(Leftovers(), "") << context << ", next run";
        }
}

// SIGKILL at a random moment of a run; each kill that leaves a temporary file
// behind has landed while the new content was being written.
TEST_F(SheetWithKeyTest, KillFromOutsideDuringALargeRunLeavesTheSheetWithTheKeyOrBothAsBefore) {
    RunWhole(3000);
    std::mt19937 delays(11);
    // The delays reach from the start of the child to the time a whole run took, so the kills are
    // spread over all of it. The fixed seed repeats the delays but not the places they hit, which
    // depend on the machine's speed.
    std::uniform_int_distribution<long> microseconds(0, wholeRun.count());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    int killedInsideAWrite = 0;
    // Goes on until three kills have landed inside a write or four seconds have passed, whichever
    // comes first.
    for (int attempt = 0; killedInsideAWrite < 3 && std::chrono::steady_clock::now() < deadline;
         ++attempt) {
        const std::string context = "kill " + std::to_string(attempt + 1);
        EnterSubdirectory(QString::fromStdString(context));
        WriteFiles(kEarlier);
        const pid_t child = tiklar::testing::StartChild(
            [&] { return tiklar::WriteSheet(options, kSeed).done() ? 0 : 1; });
        ASSERT_GT(child, 0);
        if (!tiklar::testing::KillAfter(child, std::chrono::microseconds(microseconds(delays))))
            continue; // the run ended first
        // A temporary file exists only between its creation and the replacement, so one that is
        // left shows where the kill landed. Kills elsewhere are not counted, but their files are
        // checked all the same.
        if (!Leftovers().empty())
            ++killedInsideAWrite;
        ExpectWholeFiles(context);
    }
    // Without this the test could pass although every kill came before or after the writing.
    EXPECT_GT(killedInsideAWrite, 0) << "no kill landed inside a write";
}

} // namespace
