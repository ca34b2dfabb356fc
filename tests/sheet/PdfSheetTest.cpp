#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <sstream>
#include <string>
#include <vector>

#include "Explanation.h"
#include "ExplanationText.h"
#include "ListingTable.h"
#include "PdfSheet.h"
#include "SheetFiles.h"
#include "SheetOptions.h"
#include "SheetProgram.h"
#include "VariantDraw.h"

namespace {

using tiklar::testing::Outcome;
using tiklar::testing::RunSheet;
using Lines = std::vector<std::string>;

// The standard output of a poppler tool (poppler-utils, installed by the set-up).
std::string Tool(const char* program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program << " did not run (poppler-utils installed?): "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput().toStdString();
}

// The PDF's text page by page, as pdftotext lays it out. At the pitch of the
// listings' monospace font every listing row comes out column for column.
std::vector<Lines> PdfPages(const char* pdf, bool atListingPitch) {
    QStringList arguments = {"-layout"};
    if (atListingPitch)
        arguments << "-fixed" << QString::number(tiklar::kPdfListingPoints * 1233.0 / 2048.0);
    const std::string text = Tool("pdftotext", arguments << pdf << "-");
    std::vector<Lines> pages;
    std::istringstream pageStream(text);
    for (std::string page; std::getline(pageStream, page, '\f');) {
        Lines lines;
        std::istringstream lineStream(page);
        for (std::string line; std::getline(lineStream, line);)
            lines.push_back(line);
        pages.push_back(lines);
    }
    if (!pages.empty() && pages.back().empty())
        pages.pop_back();
    return pages;
}

// Runs of spaces as one, none at the ends: how prose compares after layout.
std::string Normalised(const std::string& text) {
    std::istringstream words(text);
    std::string out;
    for (std::string word; words >> word;)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

std::size_t LeadingSpaces(const std::string& line) {
    return line.find_first_not_of(' ') == std::string::npos ? line.size()
                                                            : line.find_first_not_of(' ');
}

// Where a line reads as wanted, from page `page` on; pages.size() when nowhere.
struct Place {
    std::size_t page;
    std::size_t line;
};
Place Find(const std::vector<Lines>& pages, std::size_t page, const std::string& wanted) {
    for (; page < pages.size(); ++page)
        for (std::size_t line = 0; line < pages[page].size(); ++line)
            if (Normalised(pages[page][line]) == wanted)
                return {page, line};
    return {pages.size(), 0};
}

std::string Trimmed(const std::string& text) {
    return Normalised(text).empty() ? "" : text.substr(LeadingSpaces(text));
}

int PageCountOf(const char* pdf) {
    const std::string info = Tool("pdfinfo", {pdf});
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// What the program said it wrote: "страниц N".
int ReportedPages(const std::string& out) {
    const std::size_t at = out.find("страниц ");
    return at == std::string::npos ? -1
                                   : std::stoi(out.substr(at + std::string("страниц ").size()));
}

using PdfSheetTest = tiklar::testing::InFreshDirectory;

// The prose between a task's heading and its first row, as one line.
std::string TextBeforeRow(const Lines& lines, std::size_t heading, const std::string& row) {
    std::string text;
    for (std::size_t line = heading + 1;
         line < lines.size() && Normalised(lines[line]) != Normalised(row); ++line)
        text += lines[line] + ' ';
    return Normalised(text);
}

// One task on the variant pages: its heading, the text, every listing row
// exactly as the trainer renders it, the answer line, all on one page. The
// rows are read at the listing's pitch, the prose as laid out for reading.
void ExpectTask(const std::vector<Lines>& pages, const std::vector<Lines>& prose, Place heading,
                const tiklar::TaskState& s) {
    const Lines& lines = pages[heading.page];
    const std::string firstRow = s.listing[2][0];
    std::size_t row0 = heading.line + 1;
    while (row0 < lines.size() && Trimmed(lines[row0]) != Trimmed(firstRow))
        ++row0;
    ASSERT_LT(row0, lines.size()) << "the listing is on the page of its heading";
    const Place proseHeading = Find(prose, heading.page, Normalised(lines[heading.line]));
    ASSERT_EQ(proseHeading.page, heading.page);
    EXPECT_EQ(TextBeforeRow(prose[heading.page], proseHeading.line, firstRow),
              Normalised(s.introText + ' ' + s.promptWithLanguage + s.listing[1][0] + "):"));
    // The heading and the rows start at the same left edge.
    const std::string margin(LeadingSpaces(lines[heading.line]), ' ');
    const std::size_t rowCount = s.rowCount[0] - 1u;
    ASSERT_LT(row0 + rowCount, lines.size()) << "the answer line is on the page of its heading";
    for (std::size_t r = 0; r < rowCount; ++r)
        EXPECT_EQ(lines[row0 + r], margin + s.listing[r + 2][0]) << "row " << r + 2;
    EXPECT_EQ(Normalised(lines[row0 + rowCount]), "Ответ: ______");
}

// The explanation of one task on the key pages: the heading with the answer,
// then every line of the compact «Разбор», on one page.
void ExpectExplanation(const std::vector<Lines>& pages, Place heading,
                       const std::string& explanation) {
    std::istringstream wanted(explanation);
    const Lines& lines = pages[heading.page];
    std::size_t at = heading.line + 1;
    for (std::string line; std::getline(wanted, line);) {
        if (Normalised(line).empty())
            continue;
        while (at < lines.size() && Normalised(lines[at]).empty())
            ++at;
        ASSERT_LT(at, lines.size()) << "missing on the page: " << line;
        EXPECT_EQ(Normalised(lines[at]), Normalised(line));
        ++at;
    }
}

TEST_F(PdfSheetTest, SeededTwoVariantSheetHoldsEveryTaskWholeAndTheKeyTheirAnswers) {
    constexpr uint64_t kSeed = 2024;
    constexpr int kVariants = 2;
    constexpr int kTasks = 4;
    const Outcome outcome = RunSheet({"--pdf", "sheet.pdf", "-n", "4", "--variants", "2", "--lang",
                                      "pascal", "--seed", "2024", "--key"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const std::vector<Lines> fixed = PdfPages("sheet.pdf", true);
    const std::vector<Lines> plain = PdfPages("sheet.pdf", false);
    ASSERT_EQ(fixed.size(), plain.size());

    // Pages: as many as the program reports and pdfinfo counts, each numbered.
    EXPECT_EQ(static_cast<int>(plain.size()), ReportedPages(outcome.out)) << outcome.out;
    EXPECT_EQ(static_cast<int>(plain.size()), PageCountOf("sheet.pdf"));
    for (std::size_t page = 0; page < plain.size(); ++page)
        EXPECT_NE(Find(plain, page, "Страница " + std::to_string(page + 1)).page, plain.size())
            << "page " << page + 1;

    tiklar::VariantDraw draw(kSeed, 0);
    tiklar::ExplanationTrace trace;
    std::vector<std::vector<std::string>> answers(kVariants);
    std::vector<std::vector<std::string>> explanations(kVariants);
    std::size_t page = 0;
    for (int variant = 1; variant <= kVariants; ++variant) {
        SCOPED_TRACE(testing::Message() << "variant " << variant);
        // Each variant starts a page: the title, its number, the fill-in line.
        const Place start = Find(plain, page, "Вариант " + std::to_string(variant));
        ASSERT_LT(start.page, plain.size());
        EXPECT_TRUE(variant == 1 || start.page > page) << "a variant starts on a new page";
        ASSERT_EQ(start.line, 1u);
        EXPECT_EQ(Normalised(plain[start.page][0]), tiklar::kDefaultSheetTitle);
        EXPECT_EQ(Normalised(plain[start.page][2]), "Фамилия, имя ______ Класс ____ Дата ______");
        page = start.page;
        draw.StartVariant();
        for (int number = 1; number <= kTasks; ++number) {
            SCOPED_TRACE(testing::Message() << "task " << number);
            const tiklar::TaskState& s = draw.NextTask(&trace);
            const Place heading = Find(fixed, page, "Задание " + std::to_string(number));
            ASSERT_LT(heading.page, fixed.size());
            ExpectTask(fixed, plain, heading, s);
            page = heading.page;
            answers[variant - 1].push_back(Normalised(s.expectedAnswer));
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
    const Place head = Find(plain, key.page, "Вариант 1 2 3 4");
    ASSERT_EQ(head.page, key.page);
    for (int variant = 1; variant <= kVariants; ++variant) {
        std::string row = std::to_string(variant);
        for (const std::string& answer : answers[variant - 1])
            row += ' ' + answer;
        EXPECT_EQ(Normalised(plain[key.page][head.line + variant]), row);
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
    const std::size_t emb = header.find("emb");
    ASSERT_NE(emb, std::string::npos) << fonts;
    std::string rule;
    std::getline(fontLines, rule);
    int fontCount = 0;
    for (std::string line; std::getline(fontLines, line); ++fontCount)
        EXPECT_EQ(line.substr(emb, 3), "yes") << line;
    EXPECT_GE(fontCount, 3);
    for (const char* font : {"DejaVuSans ", "DejaVuSans-Bold ", "DejaVuSansMono "})
        EXPECT_NE(fonts.find(font), std::string::npos) << font << " in\n" << fonts;
}

// In all five languages the listings stand in pairs, each under its heading.
TEST_F(PdfSheetTest, AllFiveLanguagesStandInPairsUnderTheirNames) {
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
        const Lines& lines = pages[page];
        std::size_t at = heading.line;
        for (int first = 0; first < tiklar::kLanguageCount; first += 2) {
            const int second = std::min(first + 1, tiklar::kLanguageCount - 1);
            std::string names = "Язык " + s.listing[1][first] + ":";
            if (second != first)
                names += " Язык " + s.listing[1][second] + ":";
            while (at < lines.size() && Normalised(lines[at]) != names)
                ++at;
            ASSERT_LT(at, lines.size()) << names;
            for (int lang : {first, second})
                for (int row = 2; row <= s.rowCount[lang]; ++row)
                    EXPECT_NE(
                        Normalised(lines[at + row - 1]).find(Normalised(s.listing[row][lang])),
                        std::string::npos)
                        << s.listing[1][lang] << " row " << row << ": " << lines[at + row - 1];
        }
    }
    EXPECT_EQ(Find(pages, 0, "Ключ").page, pages.size()) << "no key unless asked";
}

TEST_F(PdfSheetTest, SameSeedGivesTheSameSheetWhichReplacesTheOldFileWhole) {
    const QStringList arguments = {"--pdf", "sheet.pdf", "-n", "3",    "--variants",
                                   "2",     "--seed",    "99", "--key"};
    ASSERT_EQ(RunSheet(arguments).exitCode, 0);
    const std::vector<Lines> first = PdfPages("sheet.pdf", false);
    ASSERT_EQ(RunSheet(arguments).exitCode, 0);
    EXPECT_TRUE(PdfPages("sheet.pdf", false) == first);
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(", "),
              "sheet.pdf")
        << "no temporary file stays behind";

    QStringList other = arguments;
    other[other.indexOf("99")] = "100";
    ASSERT_EQ(RunSheet(other).exitCode, 0);
    EXPECT_FALSE(PdfPages("sheet.pdf", false) == first) << "another seed, another sheet";
}

struct FailedWrite {
    const char* name;
    const char* pdf;
    const char* message;
    rlim_t fileSizeLimit;
    void (*prepare)();
};

const QByteArray kOldSheet = "лист прошлой недели";

const FailedWrite kFailedWrites[] = {
    {"the disk fills up half way", "old.pdf", "Не удалось записать файл \"old.pdf\"", 48 * 1024,
     [] {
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
         QFile::setPermissions("ro", QFile::ReadOwner | QFile::ExeOwner);
     }},
};

TEST_F(PdfSheetTest, FailedWriteLeavesNoPdfBehindAndAnOldFileAsItWas) {
    for (const FailedWrite& fault : kFailedWrites) {
        SCOPED_TRACE(fault.name);
        if (std::string(fault.pdf).rfind("ro/", 0) == 0 && ::geteuid() == 0)
            continue;
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        const QString sub = QString("case-%1").arg(&fault - kFailedWrites);
        ASSERT_TRUE(QDir().mkdir(sub) && QDir::setCurrent(sub));
        fault.prepare();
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
        if (QFileInfo::exists("ro")) {
            EXPECT_TRUE(QDir("ro").isEmpty());
        }
    }
    EXPECT_FALSE(QFileInfo("/dev/full").isFile()) << "the device is still a device";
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
    process.setArguments(
        {"--pdf", "old.pdf", "-n", "10", "--variants", "1000", "--lang", "pascal", "--key"});
    // As from a terminal, even when the tests were started with Ctrl+C ignored.
    process.setChildProcessModifier([] { std::signal(SIGINT, SIG_DFL); });
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    const auto writingPages = [] { return QFileInfo("~old.pdf").size() > 0; };
    for (int wait = 0; wait < 6000 && !writingPages(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(writingPages()) << "the run never started writing pages";
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_EQ(process.readAllStandardError().toStdString(),
              "tiklar-sheet: Работа прервана. PDF не записан.\n");
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), "");
    EXPECT_TRUE(tiklar::testing::ReadBytes("old.pdf") == kOldSheet);
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(", "),
              "old.pdf");
}

} // namespace
