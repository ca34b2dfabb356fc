#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "NewTask.h"
#include "SheetFiles.h"
#include "SheetRandom.h"
#include "TaskExport.h"
#include "WriteSheet.h"

namespace {

using tiklar::BoxAnswer;
using tiklar::SheetOptions;

// Answers the export's questions from a script, over and over.
class ScriptedBoxes final : public tiklar::MessageBoxes {
public:
    explicit ScriptedBoxes(std::vector<BoxAnswer> answers) : answers_(std::move(answers)) {}
    BoxAnswer Ask(const QString&, const QString&, tiklar::BoxButtons) override {
        return answers_[next_++ % answers_.size()];
    }

private:
    std::vector<BoxAnswer> answers_;
    std::size_t next_ = 0;
};

class WriteSheetTest : public tiklar::testing::InFreshDirectory {
protected:
    // Runs the sheet in a subdirectory of its own, with file names relative to it.
    QByteArray SheetIn(const QString& subdirectory, const SheetOptions& options, uint64_t seed) {
        EnterSubdirectory(subdirectory);
        const QString error = tiklar::WriteSheet(options, seed);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return tiklar::testing::ReadBytes(options.sheetPath);
    }

    void EnterSubdirectory(const QString& name) {
        ASSERT_TRUE(QDir(dir.path()).mkpath(name));
        ASSERT_TRUE(QDir::setCurrent(Path(name)));
    }
};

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

        EnterSubdirectory(QString("window-%1").arg(c.name));
        if (c.withAnswers)
            QFile("56.txt").open(QIODevice::WriteOnly);
        tiklar::TaskState s;
        s.langIndex = static_cast<uint8_t>(c.language.value_or(4));
        tiklar::SheetRandom random(kSeed);
        ScriptedBoxes boxes(c.answers);
        for (int n = 0; n < kTasks; ++n) {
            tiklar::NewTask(s, random);
            ASSERT_EQ(tiklar::ExportTask(s, c.shownLanguage, boxes),
                      tiklar::ExportOutcome::Written);
        }
        tiklar::testing::ExpectSameFile(sheet, tiklar::testing::ReadBytes(tiklar::kTasksFileName));
    }
}

TEST_F(WriteSheetTest, SameSeedDrawsTheSameSheetAndKeyAgain) {
    const SheetOptions options = Options(60, std::nullopt, true, "key.txt");
    const QByteArray first = SheetIn("first", options, 7);
    const QByteArray firstKey = tiklar::testing::ReadBytes("key.txt");
    const QByteArray again = SheetIn("again", options, 7);
    tiklar::testing::ExpectSameFile(again, first);
    tiklar::testing::ExpectSameFile(tiklar::testing::ReadBytes("key.txt"), firstKey);
    EXPECT_TRUE(SheetIn("other", options, 8) != first) << "another seed should draw another sheet";
}

// The answer of a key entry and the trace lines that follow it.
struct KeyEntry {
    std::string answerLine;
    std::vector<std::string> trace;
};

std::vector<KeyEntry> KeyEntries(const std::vector<std::string>& lines) {
    std::vector<KeyEntry> entries;
    for (const std::string& line : lines) {
        if (line.rfind("Задание ", 0) == 0)
            entries.push_back({line, {}});
        else if (!entries.empty() && !line.empty())
            entries.back().trace.push_back(line);
    }
    return entries;
}

std::string CAfterStep(const std::string& traceLine) {
    const std::size_t from = traceLine.find(", c = ") + 6;
    return traceLine.substr(from, traceLine.find(", A = ") - from);
}

TEST_F(WriteSheetTest, KeyGivesEachTaskTheAnswerLineOfTheSheetAndATraceEndingThere) {
    constexpr int kTasks = 300;
    const QByteArray sheet = SheetIn("run", Options(kTasks, std::nullopt, true, "key.txt"), 19);
    std::vector<std::string> answerLines;
    for (const std::string& line : tiklar::testing::Lines1251(sheet))
        if (line.rfind("Ответ: ", 0) == 0)
            answerLines.push_back(line);
    const std::vector<KeyEntry> key =
        KeyEntries(tiklar::testing::Lines1251(tiklar::testing::ReadBytes("key.txt")));
    ASSERT_EQ(answerLines.size(), std::size_t{kTasks});
    ASSERT_EQ(key.size(), std::size_t{kTasks});

    int twoArrayTasks = 0;
    for (std::size_t n = 0; n < key.size(); ++n) {
        SCOPED_TRACE("task " + std::to_string(n + 1));
        EXPECT_EQ(key[n].answerLine, "Задание " + std::to_string(n + 1) + ". " + answerLines[n]);
        ASSERT_FALSE(key[n].trace.empty());
        if (key[n].trace.front().rfind("Элементов B меньше 0: ", 0) == 0) {
            ++twoArrayTasks;
            continue;
        }
        EXPECT_GE(key[n].trace.size(), 8u);
        EXPECT_LE(key[n].trace.size(), 9u) << "a trace holds the steps of its own task only";
        const std::string answer = answerLines[n].substr(answerLines[n].find_last_of(' ') + 1);
        EXPECT_EQ(CAfterStep(key[n].trace.back()), answer) << key[n].trace.back();
    }
    EXPECT_GT(twoArrayTasks, 0) << "the draw of this seed should hold two-array tasks";
}

} // namespace
