#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "NewTask.h"
#include "PdfText.h"
#include "SheetFiles.h"
#include "SheetOptions.h"
#include "SheetProgram.h"
#include "SheetRandom.h"
#include "TaskEntry.h"
#include "VariantDraw.h"

namespace {

using namespace tiklar::testing;
using PdfPrintTest = InFreshDirectory;

// The margins of the page in millimetres, and where the header's and the
// footer's letters may go.
constexpr double kLeft = 20;
constexpr double kRight = 210 - 15;
constexpr double kBodyTop = 15;
constexpr double kBodyBottom = 297 - 15;
constexpr double kEdgeTop = 10;
constexpr double kEdgeBottom = 297 - 10;
constexpr double kColumnLine = kLeft + (kRight - kLeft) / 2;
// pdftotext rounds its boxes a little.
constexpr double kSlack = 0.05;

bool Blank(const Lines& page) {
    return std::all_of(page.begin(), page.end(),
                       [](const std::string& line) { return Normalised(line).empty(); });
}

// The page as a section's page: its name, which page of the section it is, of how many.
struct Header {
    std::string section;
    int page = 0;
    int of = 0;
};

std::optional<Header> HeaderOf(const Lines& page) {
    static const QRegularExpression header(
        QString::fromUtf8(R"(^(.+?) +(Вариант \d+|Ответы), стр\. (\d+) из (\d+)$)"));
    if (page.empty())
        return std::nullopt;
    const QRegularExpressionMatch m = header.match(QString::fromStdString(Normalised(page[0])));
    if (!m.hasMatch() || m.captured(1).toStdString() != tiklar::kDefaultSheetTitle)
        return std::nullopt;
    return Header{m.captured(2).toStdString(), m.captured(3).toInt(), m.captured(4).toInt()};
}

// What the summary says after "marker": the number that follows.
int Reported(const std::string& out, const std::string& marker) {
    const std::size_t at = out.find(marker);
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + marker.size()));
}

// Every page of every variant and of the key names its section, its place in
// it and the section's page count, and carries its number in the file; with
// --duplex each section fills an even number of pages, an empty one last.
TEST_F(PdfPrintTest, EveryPageNamesItsSectionAndDuplexGivesEachAnEvenCount) {
    const struct {
        const char* name;
        QStringList arguments;
        int variants;
        bool duplex;
    } runs[] = {
        // One page a variant, three pages of key.
        {"pascal", {"-n", "2", "--variants", "3", "--lang", "pascal", "--seed", "4"}, 3, false},
        {"pascal, duplex",
         {"-n", "2", "--variants", "3", "--lang", "pascal", "--seed", "4", "--duplex"},
         3,
         true},
        // Three pages a variant.
        {"all five, duplex", {"-n", "3", "--variants", "2", "--seed", "5", "--duplex"}, 2, true},
        // A variant long enough to be counted first and drawn as it goes: 11 pages.
        {"a long variant, duplex",
         {"-n", "31", "--lang", "pascal", "--seed", "4", "--duplex"},
         1,
         true},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        const Outcome outcome = RunSheet(QStringList{"--pdf", "s.pdf", "--key"} + run.arguments);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        const std::vector<Lines> pages = PdfPages("s.pdf", false);
        ASSERT_EQ(static_cast<int>(pages.size()), PageCountOf("s.pdf"));
        EXPECT_EQ(Reported(outcome.out, "страниц "), static_cast<int>(pages.size()));

        std::vector<std::string> sections;
        int keyStart = 0;
        int emptyPages = 0;
        std::size_t sectionStart = 0;
        Header last;
        for (std::size_t page = 0; page < pages.size(); ++page) {
            SCOPED_TRACE(testing::Message() << "page " << page + 1);
            const std::optional<Header> header = HeaderOf(pages[page]);
            if (!header) {
                // Only the back of a section's odd last page stays empty.
                EXPECT_TRUE(run.duplex && Blank(pages[page]) && last.page == last.of &&
                            last.of % 2 == 1 && page == sectionStart + last.of)
                    << (pages[page].empty() ? "" : pages[page][0]);
                ++emptyPages;
                continue;
            }
            EXPECT_NE(Find(pages, page, "Страница " + std::to_string(page + 1)).page, pages.size());
            if (header->page == 1) {
                sections.push_back(header->section);
                sectionStart = page;
                if (header->section == "Ответы")
                    keyStart = static_cast<int>(page) + 1;
                EXPECT_TRUE(!run.duplex || page % 2 == 0) << "a section starts on a sheet's front";
            } else {
                EXPECT_EQ(header->section, last.section);
                EXPECT_EQ(header->page, last.page + 1);
                EXPECT_EQ(header->of, last.of);
            }
            last = *header;
            EXPECT_EQ(static_cast<std::size_t>(header->of),
                      page - sectionStart + (header->of - header->page) + 1);
        }
        EXPECT_EQ(last.page, last.of) << "the last section has all its pages";
        EXPECT_TRUE(!run.duplex || pages.size() % 2 == 0);
        EXPECT_EQ(emptyPages > 0, run.duplex) << "the runs have sections of an odd page count";
        std::vector<std::string> expected;
        for (int variant = 1; variant <= run.variants; ++variant)
            expected.push_back("Вариант " + std::to_string(variant));
        expected.push_back("Ответы");
        EXPECT_EQ(sections, expected);
        EXPECT_EQ(Reported(outcome.out, "ключ начинается на странице "), keyStart);
    }
}

// A variant too long to keep its pages until it ends, counted first and then
// drawn, holds the tasks of the seeded sequence.
TEST_F(PdfPrintTest, LongVariantHoldsTheSeededTasks) {
    constexpr int kTasks = 30;
    const Outcome outcome =
        RunSheet({"--pdf", "long.pdf", "-n", "30", "--lang", "pascal", "--seed", "4", "--key"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const std::vector<Lines> fixed = PdfPages("long.pdf", true);
    const std::vector<Lines> plain = PdfPages("long.pdf", false);
    tiklar::VariantDraw draw(4, 0);
    draw.StartVariant();
    std::size_t page = 0;
    for (int number = 1; number <= kTasks; ++number) {
        SCOPED_TRACE(testing::Message() << "task " << number);
        const tiklar::TaskState& s = draw.NextTask();
        const Place heading = Find(fixed, page, "Задание " + std::to_string(number));
        ASSERT_LT(heading.page, fixed.size());
        ExpectTask(fixed, plain, heading, s);
        page = heading.page;
    }
}

// A tasks file of the tasks whose rows are widest in each language, in all
// five and in each language alone.
QByteArray WidestRows() {
    tiklar::SheetRandom random(77);
    tiklar::TaskState s;
    std::vector<tiklar::TaskState> widest(tiklar::kLanguageCount);
    std::vector<std::size_t> width(tiklar::kLanguageCount, 0);
    for (int draw = 0; draw < 5000; ++draw) {
        tiklar::NewTask(s, random);
        for (std::size_t lang = 0; lang < width.size(); ++lang)
            for (int row = 2; row <= s.rowCount[lang]; ++row) {
                const std::size_t chars =
                    QString::fromStdString(s.listing[static_cast<std::size_t>(row)][lang]).size();
                if (chars > width[lang]) {
                    width[lang] = chars;
                    widest[lang] = s;
                }
            }
    }
    QByteArray file;
    for (std::size_t lang = 0; lang < widest.size(); ++lang) {
        tiklar::TaskState& task = widest[lang];
        file += tiklar::ComposeTaskEntry(task, tiklar::EntryForm::AllLanguages, true);
        task.langIndex = static_cast<uint8_t>(lang);
        file += tiklar::ComposeTaskEntry(task, tiklar::EntryForm::OneLanguage, true);
    }
    return file;
}

void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Inside the margins, the header and the footer in their own bands; in the
// listings of all five, no word across the line between the two columns.
void ExpectInsideMargins(const char* pdf) {
    const std::vector<Word> words = PdfWords(pdf);
    ASSERT_FALSE(words.empty());
    double listingTop = -1;
    std::size_t listingPage = 0;
    for (const Word& word : words) {
        SCOPED_TRACE(testing::Message()
                     << "page " << word.page + 1 << ", «" << word.text << "» at " << word.xMin
                     << "–" << word.xMax << " × " << word.yMin << "–" << word.yMax << " mm");
        EXPECT_GE(word.xMin, kLeft - kSlack);
        EXPECT_LE(word.xMax, kRight + kSlack);
        const bool header = word.yMax <= kBodyTop + kSlack;
        const bool footer = word.yMin >= kBodyBottom - kSlack;
        EXPECT_TRUE(header || footer ||
                    (word.yMin >= kBodyTop - kSlack && word.yMax <= kBodyBottom + kSlack))
            << "a word across the edge of the text area";
        EXPECT_GE(word.yMin, kEdgeTop - kSlack);
        EXPECT_LE(word.yMax, kEdgeBottom + kSlack);
        // From the first language's name to the answer line the words are listings.
        if (word.text == "Язык" && (listingTop < 0 || word.page != listingPage)) {
            listingTop = word.yMin;
            listingPage = word.page;
        }
        if (word.text == "Ответ:")
            listingTop = -1;
        if (listingTop >= 0 && word.page == listingPage && word.yMin >= listingTop) {
            EXPECT_FALSE(word.xMin < kColumnLine && word.xMax > kColumnLine)
                << "a word across the line between the columns";
        }
    }
}

TEST_F(PdfPrintTest, NoWordCrossesAMarginOrTheColumnLine) {
    WriteFile("widest.txt", WidestRows());
    const Outcome fromFile = RunSheet({"--pdf", "widest.pdf", "--from", "widest.txt", "--key"});
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    {
        SCOPED_TRACE("the widest rows of every language");
        ExpectInsideMargins("widest.pdf");
    }
    // The explanations of the key, and a long title in the header.
    const Outcome drawn = RunSheet({"--pdf", "key.pdf", "-n", "10", "--variants", "3", "--seed",
                                    "6", "--key", "--title", QString(200, u'Ш')});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    SCOPED_TRACE("explanations and a long title");
    ExpectInsideMargins("key.pdf");
}

// Lines of the pages without the file's running page numbers.
std::vector<Lines> WithoutFooters(std::vector<Lines> pages) {
    for (Lines& page : pages)
        page.erase(std::remove_if(page.begin(), page.end(),
                                  [](const std::string& line) {
                                      return Normalised(line).rfind("Страница ", 0) == 0;
                                  }),
                   page.end());
    return pages;
}

// The key in a file of its own holds the very key pages of a sheet with --key,
// bar their running numbers and the command that draws the sheet again; the
// sheet then ends with its variants.
TEST_F(PdfPrintTest, KeyPdfHoldsTheKeyPagesAndTheSheetNone) {
    const QStringList common = {"-n", "3", "--variants", "2", "--lang", "basic", "--seed", "31"};
    const Outcome together = RunSheet(QStringList{"--pdf", "t.pdf", "--key"} + common);
    ASSERT_EQ(together.exitCode, 0) << together.err;
    const Outcome apart = RunSheet(QStringList{"--pdf", "s.pdf", "--key-pdf", "k.pdf"} + common);
    ASSERT_EQ(apart.exitCode, 0) << apart.err;
    const std::vector<Lines> all = PdfPages("t.pdf", false);
    const std::vector<Lines> sheet = PdfPages("s.pdf", false);
    std::vector<Lines> key = PdfPages("k.pdf", false);
    ASSERT_FALSE(sheet.empty());
    ASSERT_EQ(sheet.size() + key.size(), all.size());
    EXPECT_EQ(Reported(together.out, "ключ начинается на странице "),
              static_cast<int>(sheet.size()) + 1);
    EXPECT_EQ(apart.out.find("ключ начинается"), std::string::npos) << apart.out;
    EXPECT_EQ(Reported(apart.out, "Ключ записан в файл \"k.pdf\", страниц "),
              static_cast<int>(key.size()))
        << apart.out;
    EXPECT_EQ(std::vector<Lines>(all.begin(), all.begin() + static_cast<long>(sheet.size())),
              sheet);

    const Place command = Find(key, 0,
                               "tiklar-sheet --pdf s.pdf -n 3 --variants 2 --lang basic "
                               "--seed 31 --key-pdf k.pdf");
    ASSERT_LT(command.page, key.size()) << "the key names the command of its own run";
    const Place commandTogether =
        Find(all, sheet.size(),
             "tiklar-sheet --pdf t.pdf -n 3 --variants 2 --lang basic --seed 31 --key");
    ASSERT_LT(commandTogether.page, all.size());
    key[command.page][command.line] = all[commandTogether.page][commandTogether.line];
    EXPECT_EQ(WithoutFooters(key), WithoutFooters(std::vector<Lines>(
                                       all.begin() + static_cast<long>(sheet.size()), all.end())));
}

// A key that cannot be written leaves the sheet's old file as it was too.
TEST_F(PdfPrintTest, KeyPdfThatCannotBeWrittenLeavesBothFilesAsTheyWere) {
    WriteFile("old.pdf", "лист прошлой недели");
    const Outcome outcome =
        RunSheet({"--pdf", "old.pdf", "-n", "3", "--seed", "2", "--key-pdf", "missing/k.pdf"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find("Не удалось создать временный файл \"missing/~k.pdf\""),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(ReadBytes("old.pdf"), QByteArray("лист прошлой недели"));
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"old.pdf"});
}

// The entries of a tasks file in its order, over variants as evenly as they go.
std::vector<int> VariantSizes(int tasks, int variants) {
    std::vector<int> sizes;
    for (int variant = 0; variant < variants; ++variant)
        sizes.push_back(tasks / variants + (variant < tasks % variants ? 1 : 0));
    return sizes;
}

// What the trainer exported, in each language alone and in all five, with and
// without answers, comes out with the same texts and rows, and the answers
// make the key's table.
TEST_F(PdfPrintTest, TasksFileIsLaidOutAsTheTrainerExportedIt) {
    const struct {
        const char* name;
        int lang; // -1: all five
        bool withAnswers;
        int variants;
    } forms[] = {
        {"Pascal", 0, true, 1},
        {"Алгоритмический", 1, false, 1},
        {"Basic", 2, true, 1},
        {"C++", 3, false, 1},
        {"Python", 4, false, 2},
        {"all five", -1, true, 3},
        {"all five, no answers", -1, false, 1},
    };
    constexpr int kTasks = 3;
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        tiklar::SheetRandom random(100 + form.lang);
        tiklar::TaskState s;
        s.langIndex = static_cast<uint8_t>(std::max(form.lang, 0));
        std::vector<tiklar::TaskState> tasks;
        QByteArray bytes;
        for (int n = 0; n < kTasks; ++n) {
            tiklar::NewTask(s, random);
            bytes += tiklar::ComposeTaskEntry(
                s, form.lang < 0 ? tiklar::EntryForm::AllLanguages : tiklar::EntryForm::OneLanguage,
                form.withAnswers);
            tasks.push_back(s);
        }
        WriteFile("tasks.txt", bytes);
        QStringList arguments = {"--pdf",     "from.pdf",   "--from",
                                 "tasks.txt", "--variants", QString::number(form.variants)};
        if (form.withAnswers)
            arguments << "--key";
        const Outcome outcome = RunSheet(arguments);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_NE(outcome.out.find("заданий из файла \"tasks.txt\" 3, вариантов " +
                                   std::to_string(form.variants)),
                  std::string::npos)
            << outcome.out;
        const std::vector<Lines> fixed = PdfPages("from.pdf", true);
        const std::vector<Lines> plain = PdfPages("from.pdf", false);
        std::size_t task = 0;
        std::size_t page = 0;
        std::vector<std::string> answers(static_cast<std::size_t>(form.variants));
        const std::vector<int> sizes = VariantSizes(kTasks, form.variants);
        for (int variant = 1; variant <= form.variants; ++variant) {
            const Place start = Find(plain, page, "Вариант " + std::to_string(variant));
            ASSERT_LT(start.page, plain.size());
            page = start.page;
            for (int number = 1; number <= sizes[variant - 1]; ++number, ++task) {
                SCOPED_TRACE(testing::Message() << "task " << task + 1);
                const Place heading = Find(plain, page, "Задание " + std::to_string(number));
                ASSERT_LT(heading.page, plain.size());
                page = heading.page;
                if (form.lang < 0)
                    ExpectAllFive(plain[page], heading.line, tasks[task]);
                else
                    ExpectTask(fixed, plain, Find(fixed, page, "Задание " + std::to_string(number)),
                               tasks[task], form.lang);
                answers[static_cast<std::size_t>(variant - 1)] +=
                    ' ' + Normalised(tasks[task].expectedAnswer);
            }
        }
        if (!form.withAnswers) {
            EXPECT_EQ(Find(plain, 0, "Ключ").page, plain.size());
            continue;
        }
        const AnswerTable table = ReadAnswerTable(plain, sizes.front());
        for (int variant = 1; variant <= form.variants; ++variant)
            EXPECT_EQ(table.rows.count(variant) ? table.rows.at(variant) : "(no row)",
                      answers[static_cast<std::size_t>(variant - 1)])
                << "variant " << variant;
    }
}

// Two Pascal tasks, as the trainer's export writes them.
QByteArray TwoTasks(bool withAnswers) {
    tiklar::SheetRandom random(9);
    tiklar::TaskState s;
    QByteArray bytes;
    for (int n = 0; n < 2; ++n) {
        tiklar::NewTask(s, random);
        bytes += tiklar::ComposeTaskEntry(s, tiklar::EntryForm::OneLanguage, withAnswers);
    }
    return bytes;
}

// A file that is not a whole tasks file, or that does not hold what the sheet
// asks for, is refused with its line; the old PDF stays and nothing is left beside it.
TEST_F(PdfPrintTest, UnfitTasksFileIsRefusedWithItsLineAndTheOldPdfStays) {
    const QByteArray good = TwoTasks(true);
    const QByteArray cut = good.left(good.size() - 30);
    enum Place { File, Folder, Pipe }; // what stands at tasks.txt
    const struct {
        const char* name;
        QByteArray bytes; // written to tasks.txt unless empty
        Place place;
        QStringList more;
        std::string message;
    } cases[] = {
        {"missing", {}, File, {}, "Не найден файл заданий \"tasks.txt\"."},
        {"a folder", {}, Folder, {}, "файл заданий \"tasks.txt\": это не обычный файл"},
        {"a pipe", {}, Pipe, {}, "файл заданий \"tasks.txt\": это не обычный файл"},
        {"binary",
         QByteArray("\x7F"
                    "ELF\x02\x01\x01\x00\x00\x00",
                    10),
         File,
         {},
         "файл заданий \"tasks.txt\", строка 1: в строке есть байт 0x7F"},
        {"cut short",
         cut,
         File,
         {},
         "строка " + std::to_string(cut.count('\n') + 1) + ": строка обрывается"},
        {"UTF-8",
         QString(QStringDecoder("windows-1251").decode(good)).toUtf8(),
         File,
         {},
         "строка 1: файл записан не в кодировке Windows-1251, а в UTF-8"},
        {"fewer tasks than variants",
         good,
         File,
         {"--variants", "3"},
         "В файле заданий \"tasks.txt\" заданий 2, а вариантов нужно 3"},
        {"a key without answers",
         TwoTasks(false),
         File,
         {"--key"},
         "В файле заданий \"tasks.txt\" нет ни одной строки «Ответ:»"},
    };
    for (const auto& fault : cases) {
        SCOPED_TRACE(fault.name);
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        const QString sub = QString("case-%1").arg(&fault - cases);
        ASSERT_TRUE(QDir().mkdir(sub) && QDir::setCurrent(sub));
        WriteFile("old.pdf", "лист прошлой недели");
        if (!fault.bytes.isEmpty())
            WriteFile("tasks.txt", fault.bytes);
        if (fault.place == Folder) {
            ASSERT_TRUE(QDir().mkdir("tasks.txt"));
        }
        if (fault.place == Pipe) {
            ASSERT_EQ(::mkfifo("tasks.txt", 0600), 0);
        }
        const QStringList before =
            QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const Outcome outcome =
            RunSheet(QStringList{"--pdf", "old.pdf", "--from", "tasks.txt"} + fault.more);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_NE(outcome.err.find(fault.message), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("PDF не записан."), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(ReadBytes("old.pdf"), QByteArray("лист прошлой недели"));
        EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    }
}

// Up to ten tasks the answers of a variant stand in one row of one band, even
// the widest answers there are; a band that runs on repeats its head row.
TEST_F(PdfPrintTest, AnswerTableOfTenTasksStandsInOneBand) {
    // Ten tasks whose answers are all the widest a 16-bit c can give.
    tiklar::SheetRandom random(12);
    tiklar::TaskState s;
    QByteArray widest;
    for (int n = 0; n < 10; ++n) {
        tiklar::NewTask(s, random);
        s.expectedAnswer = "-32768";
        widest += tiklar::ComposeTaskEntry(s, tiklar::EntryForm::OneLanguage, true);
    }
    WriteFile("widest.txt", widest);
    const struct {
        const char* name;
        QStringList arguments;
        int variants;
    } runs[] = {
        {"a class set",
         {"--pdf", "s.pdf", "-n", "10", "--variants", "30", "--lang", "pascal", "--seed", "3",
          "--key"},
         30},
        {"the widest answers", {"--pdf", "s.pdf", "--from", "widest.txt", "--key"}, 1},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        const Outcome outcome = RunSheet(run.arguments);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        const std::vector<Lines> pages = PdfPages("s.pdf", false);
        const AnswerTable table = ReadAnswerTable(pages, 10);
        EXPECT_FALSE(table.heads.empty());
        ASSERT_EQ(table.rows.size(), static_cast<std::size_t>(run.variants));
        for (const auto& [variant, answers] : table.rows)
            EXPECT_EQ(Words(answers).size(), 10u) << "variant " << variant << ":" << answers;
        for (int fewer = 2; fewer < 10; ++fewer)
            EXPECT_TRUE(ReadAnswerTable(pages, fewer).heads.empty())
                << "a band of " << fewer << " tasks";
    }
}

// The page as pdftoppm draws it in grey, a byte a pixel.
struct Picture {
    int width = 0;
    int height = 0;
    QByteArray pixels;
    static constexpr double kDpi = 100;

    int Pixel(double mm) const { return static_cast<int>(mm / 25.4 * kDpi); }
    bool Dark(int x, int y) const {
        return static_cast<unsigned char>(pixels[y * width + x]) < 160;
    }
};

Picture FirstPage(const char* pdf) {
    Tool("pdftoppm", {"-gray", "-r", "100", "-f", "1", "-l", "1", "-singlefile", pdf, "page"});
    const QByteArray pgm = ReadBytes("page.pgm");
    // "P5", the width, the height, the greatest value, each after white space.
    const QList<QByteArray> fields = pgm.left(64).simplified().split(' ');
    Picture picture;
    if (fields.size() < 4 || fields[0] != "P5")
        return picture;
    picture.width = fields[1].toInt();
    picture.height = fields[2].toInt();
    picture.pixels = pgm.right(qsizetype{picture.width} * picture.height);
    return picture;
}

// The length in millimetres of the longest dark line that starts within a
// few millimetres right of the label, at the label's height.
double RuleAfter(const Picture& picture, const Word& label) {
    int longest = 0;
    const int from = picture.Pixel(label.xMax);
    for (int y = picture.Pixel(label.yMin); y <= picture.Pixel(label.yMax + 1); ++y) {
        int x = from;
        while (x < picture.width && x < from + picture.Pixel(4) && !picture.Dark(x, y))
            ++x;
        int run = 0;
        while (x + run < picture.width && picture.Dark(x + run, y))
            ++run;
        longest = std::max(longest, run);
    }
    return longest * 25.4 / Picture::kDpi;
}

// The lines of the form are long enough to write on by hand.
TEST_F(PdfPrintTest, FormLinesAreLongEnoughToWriteOn) {
    ASSERT_EQ(RunSheet({"--pdf", "s.pdf", "-n", "2", "--lang", "cpp", "--seed", "1"}).exitCode, 0);
    const Picture picture = FirstPage("s.pdf");
    ASSERT_GT(picture.width, 0) << "pdftoppm drew the page";
    const std::vector<Word> words = PdfWords("s.pdf");
    const struct {
        const char* label;
        double shortest; // mm
    } fields[] = {{"имя", 70}, {"Класс", 20}, {"Дата", 30}, {"Ответ:", 40}};
    for (const auto& field : fields) {
        SCOPED_TRACE(field.label);
        const auto label = std::find_if(words.begin(), words.end(),
                                        [&](const Word& word) { return word.text == field.label; });
        ASSERT_NE(label, words.end());
        EXPECT_GE(RuleAfter(picture, *label), field.shortest);
    }
}

} // namespace
