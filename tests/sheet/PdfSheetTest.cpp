/*
 * Runs the sheet program in a fresh directory and reads the PDF back through poppler's tools,
 * comparing page text with tasks drawn inside the test. A VariantDraw given the run's seed repeats
 * the program's draws, so StartVariant and NextTask have to be called in the order in which the
 * sheet prints variants and tasks. The page of the last heading found is carried forward, and each
 * search starts there. The failure tests compare exit codes, messages and directory listings
 * instead, to show that an unfinished run leaves the directory as it was.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Explanation.h"
#include "ExplanationText.h"
#include "ListingTable.h"
#include "PdfSheet.h"
#include "PdfText.h"
#include "SheetFiles.h"
#include "SheetOptions.h"
#include "SheetProgram.h"
#include "VariantDraw.h"

namespace {

using namespace tiklar::testing;

using PdfSheetTest = tiklar::testing::InFreshDirectory;

// The explanation of one task on the key pages: the heading with the answer,
// then every line of the compact «Разбор», on one page.
void ExpectExplanation(const std::vector<Lines>& pages, Place heading,
                       const std::string& explanation) {
    std::istringstream wanted(explanation);
    // The page is indexed unchecked, so callers first assert that Find located the heading.
    const Lines& lines = pages[heading.page];
    std::size_t at = heading.line + 1;
    for (std::string line; std::getline(wanted, line);) {
        if (Normalised(line).empty())
            continue;
        // Blank lines are skipped on both sides, but a stray line of text is not: it is compared
        // with the wanted line and fails.
        while (at < lines.size() && Normalised(lines[at]).empty())
            ++at;
        ASSERT_LT(at, lines.size()) << "missing on the page: " << line;
        EXPECT_EQ(Normalised(lines[at]), Normalised(line));
        ++at;
    }
}

TEST_F(PdfSheetTest, SeededTwoVariantSheetHoldsEveryTaskWholeAndTheKeyTheirAnswers) {
    // These repeat the arguments passed to RunSheet below and change together with them.
    constexpr uint64_t kSeed = 2024;
    constexpr int kVariants = 2;
    constexpr int kTasks = 4;
    const Outcome outcome = RunSheet({"--pdf", "sheet.pdf", "-n", "4", "--variants", "2", "--lang",
                                      "pascal", "--seed", "2024", "--key"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // The same file is read twice: at the listing's pitch, where columns of code can be compared
    // exactly, and in natural layout for prose. Page indices found in one reading are used in the
    // other, hence the check on equal sizes.
    const std::vector<Lines> fixed = PdfPages("sheet.pdf", true);
    const std::vector<Lines> plain = PdfPages("sheet.pdf", false);
    ASSERT_EQ(fixed.size(), plain.size());

    // Pages: as many as the program reports and pdfinfo counts, each numbered.
    EXPECT_EQ(static_cast<int>(plain.size()), ReportedPages(outcome.out)) << outcome.out;
    EXPECT_EQ(static_cast<int>(plain.size()), PageCountOf("sheet.pdf"));
    for (std::size_t page = 0; page < plain.size(); ++page)
        EXPECT_NE(Find(plain, page, "Страница " + std::to_string(page + 1)).page, plain.size())
            << "page " << page + 1;

    // One draw serves both variants, so variant 2 goes on from where variant 1 stopped, as in the
    // program's run.
    tiklar::VariantDraw draw(kSeed, 0);
    tiklar::ExplanationTrace trace;
    // Kept until the end because the key follows the pages of all variants.
    std::vector<std::vector<std::string>> answers(kVariants);
    std::vector<std::vector<std::string>> explanations(kVariants);
    std::size_t page = 0;
    for (int variant = 1; variant <= kVariants; ++variant) {
        SCOPED_TRACE(testing::Message() << "variant " << variant);
        // Each variant starts a page: the title, its number, the fill-in line.
        const Place start = Find(plain, page, "Вариант " + std::to_string(variant));
        ASSERT_LT(start.page, plain.size());
        // Here page still holds the page of the previous variant's last task, so the strict
        // comparison rules out two variants sharing a page.
        EXPECT_TRUE(variant == 1 || start.page > page) << "a variant starts on a new page";
        ASSERT_GE(start.line, 1u);
        EXPECT_EQ(Normalised(plain[start.page][start.line - 1]), tiklar::kDefaultSheetTitle);
        EXPECT_EQ(Find(plain, start.page, "Фамилия, имя").page, start.page);
        EXPECT_EQ(Find(plain, start.page, "Класс Дата").page, start.page);
        // Searching from here keeps "Задание 1" of variant 2 from matching the one of variant 1.
        page = start.page;
        draw.StartVariant();
        for (int number = 1; number <= kTasks; ++number) {
            SCOPED_TRACE(testing::Message() << "task " << number);
            const tiklar::TaskState& s = draw.NextTask(&trace);
            const Place heading = Find(fixed, page, "Задание " + std::to_string(number));
            ASSERT_LT(heading.page, fixed.size());
            ExpectTask(fixed, plain, heading, s);
            // The next search starts on this same page, since several tasks may share it.
            page = heading.page;
            answers[variant - 1].push_back(Normalised(s.expectedAnswer));
            // The trace was filled by the NextTask call for this very task, so it has to be
            // explained before the next draw.
            explanations[variant - 1].push_back(tiklar::ExplanationText(
                trace.Explain(s, 0).value(), tiklar::ExplanationForm::Compact));
        }
    }

    // The key: a new page with the seed, the table, then every explanation.
    const Place key = Find(plain, page + 1, "Ключ");
    ASSERT_EQ(key.page, page + 1);
    bool seedShown = false;
    for (const std::string& line : plain[key.page])
        seedShown |= Normalised(line).find("Начальное значение генератора: 2024.") == 0;
    EXPECT_TRUE(seedShown);
    const AnswerTable table = ReadAnswerTable(plain, kTasks);
    ASSERT_FALSE(table.heads.empty());
    // The table is looked for on all pages, so this also shows that no variant page carries a head
    // row.
    EXPECT_EQ(table.heads.front().page, key.page);
    ASSERT_EQ(table.rows.size(), static_cast<std::size_t>(kVariants));
    for (int variant = 1; variant <= kVariants; ++variant) {
        std::string row;
        // Same shape as ReadAnswerTable builds: answers 7 and 12 give " 7 12", with the leading
        // space.
        for (const std::string& answer : answers[variant - 1])
            row += ' ' + answer;
        EXPECT_EQ(table.rows.at(variant), row);
    }
    for (int variant = 1; variant <= kVariants; ++variant)
        for (int number = 1; number <= kTasks; ++number) {
            SCOPED_TRACE(testing::Message() << "key of variant " << variant << ", task " << number);
            const Place heading =
                Find(plain, key.page,
                     "Вариант " + std::to_string(variant) + ", задание " + std::to_string(number) +
                         ". Ответ: " + answers[variant - 1][number - 1]);
            ASSERT_LT(heading.page, plain.size());
            ExpectExplanation(plain, heading, explanations[variant - 1][number - 1]);
        }

    // Fonts: every one embedded, the Cyrillic ones named.
    const std::string fonts = Tool("pdffonts", {"sheet.pdf"});
    std::istringstream fontLines(fonts);
    std::string header;
    std::getline(fontLines, header);
    // pdffonts aligns its columns, so the offset of "emb" in the header finds the same column in
    // each font's row.
    const std::size_t emb = header.find("emb");
    ASSERT_NE(emb, std::string::npos) << fonts;
    // The second line is the row of dashes under the header; fonts start after it.
    std::string rule;
    std::getline(fontLines, rule);
    int fontCount = 0;
    for (std::string line; std::getline(fontLines, line); ++fontCount)
        EXPECT_EQ(line.substr(emb, 3), "yes") << line;
    // Without a minimum, an empty list would pass the loop above.
    EXPECT_GE(fontCount, 3);
    // The trailing space keeps "DejaVuSans " from being satisfied by DejaVuSans-Bold or
    // DejaVuSansMono.
    for (const char* font : {"DejaVuSans ", "DejaVuSans-Bold ", "DejaVuSansMono "})
        EXPECT_NE(fonts.find(font), std::string::npos) << font << " in\n" << fonts;
}

// In all five languages the listings stand in pairs, each under its heading.
TEST_F(PdfSheetTest, AllFiveLanguagesStandInPairsUnderTheirNames) {
    // Without --lang the listings come in all languages, and without --variants a single variant
    // is expected.
    const Outcome outcome = RunSheet({"--pdf", "all.pdf", "-n", "3", "--seed", "8"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const std::vector<Lines> pages = PdfPages("all.pdf", false);
    tiklar::VariantDraw draw(8, 0);
    draw.StartVariant();
    std::size_t page = 0;
    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(testing::Message() << "task " << number);
        const tiklar::TaskState& s = draw.NextTask();
        const Place heading = Find(pages, page, "Задание " + std::to_string(number));
        ASSERT_LT(heading.page, pages.size());
        page = heading.page;
        ExpectAllFive(pages[page], heading.line, s);
    }
    EXPECT_EQ(Find(pages, 0, "Ключ").page, pages.size()) << "no key unless asked";
}

TEST_F(PdfSheetTest, SameSeedGivesTheSameSheetWhichReplacesTheOldFileWhole) {
    const QStringList arguments = {"--pdf", "sheet.pdf", "-n", "3",    "--variants",
                                   "2",     "--seed",    "99", "--key"};
    ASSERT_EQ(RunSheet(arguments).exitCode, 0);
    const std::vector<Lines> first = PdfPages("sheet.pdf", false);
    ASSERT_EQ(RunSheet(arguments).exitCode, 0);
    // Page text is compared, not bytes, so metadata in the file plays no part.
    EXPECT_TRUE(PdfPages("sheet.pdf", false) == first);
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(", "),
              "sheet.pdf")
        << "no temporary file stays behind";

    QStringList other = arguments;
    // indexOf matches a whole argument, so only the seed's value changes.
    other[other.indexOf("99")] = "100";
    ASSERT_EQ(RunSheet(other).exitCode, 0);
    EXPECT_FALSE(PdfPages("sheet.pdf", false) == first) << "another seed, another sheet";
}

// One way for writing to fail. The path is relative to the case's own directory unless it is
// absolute.
struct FailedWrite {
    const char* name;
    const char* pdf;
    // Has to appear somewhere in the error output, not be all of it.
    const char* message;
    rlim_t fileSizeLimit;
    // Runs inside the case's directory, before its contents are recorded.
    void (*prepare)();
};

// Not a PDF, so a sheet written in its place, whole or in part, cannot compare equal.
const QByteArray kOldSheet = "лист прошлой недели";

const FailedWrite kFailedWrites[] = {
    {"the disk fills up half way", "old.pdf", "Не удалось записать файл \"old.pdf\"", 48 * 1024,
     [] {
         // The file is closed and flushed when the lambda ends, before the program starts.
         QFile old("old.pdf");
         if (old.open(QIODevice::WriteOnly))
             old.write(kOldSheet);
     }},
    {"the folder does not exist", "missing/sheet.pdf",
     "Не удалось создать временный файл \"missing/~sheet.pdf\"", RLIM_INFINITY, [] {}},
    {"the target is a device", "/dev/full",
     "\"/dev/full\" не обычный файл: записать в него нельзя.", RLIM_INFINITY, [] {}},
    // Root writes into a read-only folder all the same; CI runs as root.
    {"the folder is read-only", "ro/sheet.pdf",
     "Не удалось создать временный файл \"ro/~sheet.pdf\"", RLIM_INFINITY,
     [] {
         QDir().mkdir("ro");
         // The owner may list and enter the folder but not create anything in it.
         QFile::setPermissions("ro", QFile::ReadOwner | QFile::ExeOwner);
     }},
};

TEST_F(PdfSheetTest, FailedWriteLeavesNoPdfBehindAndAnOldFileAsItWas) {
    for (const FailedWrite& fault : kFailedWrites) {
        SCOPED_TRACE(fault.name);
        // rfind from position 0 tests the prefix alone, so "missing/sheet.pdf" still runs.
        if (std::string(fault.pdf).rfind("ro/", 0) == 0 && ::geteuid() == 0)
            continue;
        // The previous case left the process in its own subdirectory; without going back, case-1
        // would be made inside case-0.
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        // The distance from the start of the array is the case's index, giving case-0 to case-3.
        const QString sub = QString("case-%1").arg(&fault - kFailedWrites);
        ASSERT_TRUE(QDir().mkdir(sub) && QDir::setCurrent(sub));
        fault.prepare();
        // Listed without hidden names, while the later listing includes them, so a hidden leftover
        // makes the two differ.
        const QString before = QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(", ");
        const Outcome outcome =
            RunSheet({"--pdf", fault.pdf, "-n", "10", "--variants", "30", "--seed", "3", "--key"},
                     fault.fileSizeLimit);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_NE(outcome.err.find(fault.message), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("PDF не записан."), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(QDir()
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                      .join(", ")
                      .toStdString(),
                  before.toStdString());
        if (QFile::exists("old.pdf")) {
            EXPECT_TRUE(tiklar::testing::ReadBytes("old.pdf") == kOldSheet);
        }
        // The listing above covers only the top level, so a leftover inside the folder needs its
        // own check.
        if (QFileInfo::exists("ro")) {
            EXPECT_TRUE(QDir("ro").isEmpty());
        }
    }
    // A program that renamed a finished file over its target could turn the device into a regular
    // file when run as root.
    EXPECT_FALSE(QFileInfo("/dev/full").isFile()) << "the device is still a device";
    // Qt lists device files only with the System filter.
    EXPECT_EQ(QDir("/dev").entryList({"full*"}, QDir::AllEntries | QDir::System).join(", "),
              "full");
}

TEST_F(PdfSheetTest, CtrlCWhilePagesAreWrittenLeavesTheOldFileSaysSoAndExitsWith130) {
    QFile old("old.pdf");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(kOldSheet);
    old.close();
    QProcess process;
    process.setProgram(TIKLAR_SHEET_PROGRAM);
    // Ten thousand tasks keep the program busy long enough for the signal to arrive while it is
    // writing.
    process.setArguments(
        {"--pdf", "old.pdf", "-n", "10", "--variants", "1000", "--lang", "pascal", "--key"});
    // As from a terminal, even when the tests were started with Ctrl+C ignored.
    process.setChildProcessModifier([] { std::signal(SIGINT, SIG_DFL); });
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    // Size is 0 for a missing file too, so this waits until bytes have reached the temporary file.
    // A new QFileInfo each time avoids a cached size.
    const auto writingPages = [] { return QFileInfo("~old.pdf").size() > 0; };
    // At most 6000 waits of 5 ms, about 30 seconds.
    for (int wait = 0; wait < 6000 && !writingPages(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(writingPages()) << "the run never started writing pages";
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    // A normal exit shows that the program handled the signal and ended by itself; 130 is the
    // shell's 128 plus 2, the number of SIGINT.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_EQ(process.readAllStandardError().toStdString(),
              "tiklar-sheet: Работа прервана. PDF не записан.\n");
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), "");
    EXPECT_TRUE(tiklar::testing::ReadBytes("old.pdf") == kOldSheet);
    // The temporary file seen while waiting must be gone by now.
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(", "),
              "old.pdf");
}

} // namespace
