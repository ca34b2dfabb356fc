/*
 * Lays out the variants and then the key as blocks on PdfPages, with tasks drawn from a seeded
 * sequence or taken from a tasks file. The variants come first because they fill the table of
 * answers that the key prints. Pieces built here as a PdfBlock reach the pages through Put, while
 * the table is drawn by DrawKeyTable. Long sections are laid out twice, once to count pages and
 * once to draw them, so both passes must produce the same blocks; new tasks are repeated for this
 * by copying or restarting the sequence. A false result means that the run was interrupted and the
 * document is incomplete.
 */
#include "SheetComposer.h"

#include <algorithm>
#include <optional>

#include "AimText.h"
#include "BuildTaskText.h"
#include "ExplanationText.h"
#include "FormatAnswer.h"
#include "Languages.h"
#include "PdfKeyTable.h"
#include "PdfSheet.h"
#include "SheetCommandLine.h"
#include "SheetStop.h"
#include "VariantDraw.h"

namespace tiklar {

namespace {

// Up to this many tasks a variant's pages are kept until it ends; above, it
// is laid out twice.
constexpr int kKeptTasks = 25;

// In the key's table, for a task of a tasks file that came without its answer.
const char* const kNoAnswer = "—";

// The answer as the key's table shows it: the digits, a minus before them.
QString TableAnswer(int16_t c) {
    return QString::fromStdString(FormatAnswer(c)).trimmed();
}

// Lengths are in UTF-16 units, which is what the monospace font is fitted by. No lines give 0, and
// FittingMonoFont then keeps the largest size.
int Widest(const std::vector<QString>& lines) {
    qsizetype widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, line.size());
    return static_cast<int>(widest);
}

} // namespace

// Asked before each task is laid out, so a stop or a failed write ends a long run within about one
// task.
bool SheetComposer::Interrupted() const {
    return failed_() || SheetStopSignal() != 0;
}

bool SheetComposer::Compose() {
    // One row per variant, filled in task order while the variants are laid out and only read by
    // the key.
    std::vector<std::vector<QString>> answers(static_cast<std::size_t>(options_.variants));
    if (!(entries_.empty() ? NewTasks(answers) : FileTasks(answers)))
        return false;
    if (!options_.WantsPdfKey())
        return true;
    // The key may run to thousands of pages: laid out once to count them,
    // then again to draw them, it keeps none of them in memory.
    key_.StartCounting();
    // StartCounting has just ended the last variant, drawing its kept pages and any empty back
    // page, so pageCount() is final here. Two duplex variants of 3 pages take 4 each, and the key
    // starts on page 9. With a key file of its own the addresses differ and keyStart_ is left
    // alone.
    if (&key_ == &sheet_)
        keyStart_ = key_.pageCount() + 1;
    if (!Key(answers))
        return false;
    // The count is read before StartSection resets it. It is at least 1, as StartCounting begins a
    // page, so the section is drawn as it goes instead of being kept.
    key_.StartSection("Ответы", key_.CountedPages());
    return Key(answers);
}

// The order of calls matters. The height is read before the block is moved away, and top is stored
// in the closure because a kept section paints only when it ends. Advance comes after Draw, since
// Draw may begin the page that Place asked for, and that sets the position back to 0.
void SheetComposer::Put(PdfPages& pages, PdfBlock block) {
    const qreal height = block.height();
    const qreal top = pages.Place(height);
    pages.Draw([block = std::move(block), top](QPainter& painter) { block.Draw(painter, top); });
    pages.Advance(height);
}

// The width comes in device units and is turned into points, the measure of font sizes. On the
// full text width of about 495 points, 100 characters of 0.602 em allow 8.2 points, rounded down
// to 8.
QFont SheetComposer::Mono(qreal maxPoints, const PdfPages& pages, qreal width, int widest) const {
    return FittingMonoFont(fonts_, maxPoints, pages.InPoints(width), widest);
}

// A variant of 25 tasks is laid out once, with next; one of 26 is first counted with rehearse,
// then drawn with next. Both must give the same tasks, or the page total in the header would be
// wrong. In either case next is called once per task, which callers rely on when it records
// answers.
bool SheetComposer::Variant(int variant, int count, const NextTask& next,
                            const NextTask& rehearse) {
    const QString label = QString("Вариант %1").arg(variant);
    if (count <= kKeptTasks) {
        sheet_.StartSection(label);
    } else {
        sheet_.StartCounting();
        if (!VariantPages(variant, count, rehearse))
            return false;
        sheet_.StartSection(label, sheet_.CountedPages());
    }
    return VariantPages(variant, count, next);
}

// Calls next once for each number, in order, so the task's place in the sequence is its number on
// the sheet.
bool SheetComposer::VariantPages(int variant, int count, const NextTask& next) {
    Put(sheet_, VariantHeading(variant));
    for (int number = 1; number <= count; ++number) {
        if (Interrupted())
            return false;
        Put(sheet_, Task(number, next()));
    }
    return true;
}

// The sequence of the sheet's new tasks: aimed by --families, --weights or
// --aim's weights, or the ordinary one.
VariantDraw SheetComposer::NewDraw() const {
    // Each call returns the sequence from its beginning with the same seed and weights, which lets
    // the key go through the printed tasks again. When aimedBy is set, the aim text is not looked
    // at.
    if (options_.aimedBy)
        return VariantDraw(seed_, Language(), AimedTaskDraw(*options_.aimedBy),
                           PossibleFragments(*options_.aimedBy));
    // An aim text that gives no weights falls back to the ordinary sequence.
    const std::optional<DrawWeights> weights =
        options_.aim.empty() ? std::nullopt : ReadAimText(options_.aim);
    return weights ? VariantDraw(seed_, Language(), AimedTaskDraw(*weights))
                   : VariantDraw(seed_, Language());
}

bool SheetComposer::NewTasks(std::vector<std::vector<QString>>& answers) {
    VariantDraw draw = NewDraw();
    for (int variant = 1; variant <= options_.variants; ++variant) {
        draw.StartVariant();
        // The same tasks again from a copy of the sequence where the variant starts.
        VariantDraw rehearsal = draw;
        auto& variantAnswers = answers[static_cast<std::size_t>(variant - 1)];
        // Only the drawing pass records answers. If the rehearsal did so too, a variant of 30
        // tasks would end with 60 answers in its row.
        const NextTask next = [&] {
            const TaskState& s = draw.NextTask();
            variantAnswers.push_back(TableAnswer(s.c));
            return Printed(s, options_.language);
        };
        const NextTask rehearse = [&] { return Printed(rehearsal.NextTask(), options_.language); };
        if (!Variant(variant, options_.taskCount, next, rehearse))
            return false;
        // Counted once the whole variant is laid out, so an interrupted one adds nothing.
        tasks_ += options_.taskCount;
    }
    return true;
}

bool SheetComposer::FileTasks(std::vector<std::vector<QString>>& answers) {
    const auto variants = static_cast<std::size_t>(options_.variants);
    std::size_t first = 0;
    for (std::size_t variant = 0; variant < variants; ++variant) {
        // The remainder goes to the first variants, one task each: 7 entries in 3 variants give 3,
        // 2 and 2, starting at entries 0, 3 and 5. The tasks keep the order of the file.
        const std::size_t count =
            entries_.size() / variants + (variant < entries_.size() % variants ? 1 : 0);
        // Filled here and not in next, since the answers are known beforehand. A missing one still
        // takes its cell, so the columns match the task numbers.
        for (std::size_t n = first; n < first + count; ++n)
            answers[variant].push_back(entries_[n].answer ? TableAnswer(*entries_[n].answer)
                                                          : QString(kNoAnswer));
        // Counting and drawing walk the same entries, so each has its own position; first itself
        // moves on only after the variant is done.
        std::size_t at = first;
        std::size_t rehearsed = first;
        const NextTask next = [&] { return Printed(entries_[at++]); };
        const NextTask rehearse = [&] { return Printed(entries_[rehearsed++]); };
        if (!Variant(static_cast<int>(variant) + 1, static_cast<int>(count), next, rehearse))
            return false;
        tasks_ += static_cast<int>(count);
        first += count;
    }
    return true;
}

PdfBlock SheetComposer::VariantHeading(int variant) {
    PdfBlock block = NewBlock(sheet_);
    block.CentredParagraph(options_.title, fonts_.title);
    block.Gap(sheet_.Points(4));
    block.CentredParagraph(QString("Вариант %1").arg(variant), fonts_.title);
    block.Gap(sheet_.Points(14));
    // Long enough to write on by hand.
    block.FormLine({{"Фамилия, имя", 0}}, fonts_.body);
    block.Gap(sheet_.Points(10));
    block.FormLine({{"Класс", sheet_.Millimetres(25)}, {"Дата", sheet_.Millimetres(40)}},
                   fonts_.body);
    // The closing gap is part of the block's height, so the first task starts below it.
    block.Gap(sheet_.Points(16));
    return block;
}

// The whole task is one block, so its text, listing and answer line stay on one page; what does
// not fit below the task before moves to the next page together.
PdfBlock SheetComposer::Task(int number, const PrintedTask& task) {
    PdfBlock block = NewBlock(sheet_);
    block.Paragraph(QString("Задание %1").arg(number), fonts_.heading);
    block.Gap(sheet_.Points(2));
    block.Paragraph(task.introText, fonts_.body);
    if (task.listings.size() == 1) {
        // The question as the trainer shows it, naming the language.
        const PrintedListing& listing = task.listings.front();
        block.Paragraph(QString::fromUtf8(kPromptWithLanguage) + listing.name + "):", fonts_.body);
        block.Gap(sheet_.Points(4));
        // The rows are printed at 10 points up to 82 characters; a row of 90 brings the whole
        // listing down to 9.
        block.Columns({listing.rows}, {0},
                      Mono(kPdfListingPoints, sheet_, sheet_.width(), Widest(listing.rows)));
    } else {
        block.Paragraph(QString::fromUtf8(kPrompt), fonts_.body);
        AllLanguages(block, task.listings);
    }
    block.Gap(sheet_.Points(5));
    block.FormLine({{"Ответ:", sheet_.Millimetres(50)}}, fonts_.body);
    block.Gap(sheet_.Points(12));
    return block;
}

void SheetComposer::AllLanguages(PdfBlock& block, const std::vector<PrintedListing>& listings) {
    // The widest row of all the listings sets one size for them all, so that the programs can be
    // compared side by side.
    int widest = 0;
    for (const PrintedListing& listing : listings)
        widest = std::max(widest, Widest(listing.rows));
    const qreal gutter = sheet_.Millimetres(6);
    // Two columns with a 6 mm gutter are about 239 points wide each, which holds 41 characters at
    // 9.5 points before the font shrinks.
    const qreal column = (sheet_.width() - gutter) / 2;
    const std::vector<qreal> x = {0, column + gutter};
    const QFont mono = Mono(9.5, sheet_, column, widest);
    QFont header = fonts_.heading;
    header.setPointSizeF(10);
    // Listings go in pairs: five make rows of 2, 2 and 1. The last row has a single column, and
    // the second position in x is then not used.
    for (std::size_t first = 0; first < listings.size(); first += 2) {
        std::vector<std::vector<QString>> heads;
        std::vector<std::vector<QString>> columns;
        for (std::size_t n = first; n < std::min(first + 2, listings.size()); ++n) {
            heads.push_back({"Язык " + listings[n].name + ":"});
            columns.push_back(listings[n].rows);
        }
        block.Gap(sheet_.Points(6));
        block.Columns(heads, x, header);
        block.Columns(columns, x, mono);
    }
}

// Compose runs this twice, to count and to draw, so it has to lay out the same blocks each time
// and leave nothing behind that changes the second pass.
bool SheetComposer::Key(const std::vector<std::vector<QString>>& answers) {
    Put(key_, KeyHeading(answers));
    DrawKeyTable(key_, fonts_, answers);
    // A file's tasks come without the runs that explain them.
    if (!entries_.empty())
        return true;
    // Built now but held back until the first explanation is ready, because the space the two need
    // together is not known earlier.
    PdfBlock heading = NewBlock(key_);
    heading.Gap(key_.Points(6));
    heading.Paragraph("Разбор заданий", fonts_.title);
    heading.Gap(key_.Points(6));
    bool headingPut = false;
    // The same sequence once more, now with the trace of every run, so that
    // no task has to be kept from the variant pages.
    VariantDraw draw = NewDraw();
    ExplanationTrace trace;
    for (int variant = 1; variant <= options_.variants; ++variant) {
        // StartVariant and NextTask follow the same order as in NewTasks; any other order would
        // explain tasks that are not on the sheet.
        draw.StartVariant();
        for (int number = 1; number <= options_.taskCount; ++number) {
            if (Interrupted())
                return false;
            // The one trace serves every task, so the explanation is built from it before the next
            // task is drawn.
            const TaskState& s = draw.NextTask(&trace);
            PdfBlock block = Explained(variant, number, s, trace);
            if (!headingPut) {
                // The heading stays with the first explanation.
                key_.Place(heading.height() + block.height());
                Put(key_, heading);
                headingPut = true;
            }
            Put(key_, std::move(block));
        }
    }
    return true;
}

PdfBlock SheetComposer::KeyHeading(const std::vector<std::vector<QString>>& answers) {
    PdfBlock block = NewBlock(key_);
    block.CentredParagraph("Ключ", fonts_.title);
    block.Gap(key_.Points(2));
    block.CentredParagraph(options_.title, fonts_.heading);
    block.Gap(key_.Points(10));
    // The same test as in Compose: new tasks are described by their seed, a file's tasks by the
    // file.
    if (entries_.empty())
        SeedLines(block);
    else
        FileLines(block, answers);
    block.Gap(key_.Points(12));
    block.Paragraph("Ответы", fonts_.heading);
    block.Gap(key_.Points(4));
    return block;
}

void SheetComposer::SeedLines(PdfBlock& block) {
    // The explanations read their conditions from the listing of the sheet's
    // language; a sheet in all five takes the first, Pascal.
    QString language =
        "все пять языков (условия в разборе записаны как на " + LanguageName(0) + ")";
    if (options_.language)
        language = LanguageName(*options_.language);
    block.Paragraph(QString("Вариантов: %1, заданий в варианте: %2, язык: %3.")
                        .arg(options_.variants)
                        .arg(options_.taskCount)
                        .arg(language),
                    fonts_.body);
    block.Paragraph(QString("Начальное значение генератора: %1. Тот же лист получится снова "
                            "командой:")
                        .arg(seed_),
                    fonts_.body);
    block.Gap(key_.Points(2));
    // The command is word-wrapped and has no widest row to fit, so 0 keeps the font at 9 points.
    block.Paragraph(RepeatCommand(), Mono(9, key_, key_.width(), 0));
}

void SheetComposer::FileLines(PdfBlock& block, const std::vector<std::vector<QString>>& answers) {
    block.Paragraph(QString("Задания из файла \"%1\": %2, вариантов: %3.")
                        .arg(options_.fromPath)
                        .arg(entries_.size())
                        .arg(options_.variants),
                    fonts_.body);
    // Searched for in the finished table, so the note on the dash appears exactly when a dash is
    // printed. The whole cell is compared, so the minus of a negative answer does not match.
    const bool someUnknown = std::any_of(answers.begin(), answers.end(), [](const auto& row) {
        return std::find(row.begin(), row.end(), QString(kNoAnswer)) != row.end();
    });
    if (someUnknown)
        block.Paragraph(QString("Прочерк в таблице: задание записано в файл без ответа."),
                        fonts_.body);
}

// Called for new tasks alone, hence no option for a tasks file. The title, duplex and language are
// added when they differ from the default or are set, and the seed is the one this run used.
QString SheetComposer::RepeatCommand() const {
    SheetCommandLine command;
    command.Option("--pdf", options_.pdfPath.toStdString())
        .Option("-n", static_cast<uint64_t>(options_.taskCount))
        .Option("--variants", static_cast<uint64_t>(options_.variants));
    if (options_.language)
        command.Option("--lang",
                       kLanguages.at(static_cast<std::size_t>(*options_.language)).option);
    if (options_.title != QString::fromUtf8(kDefaultSheetTitle))
        command.Option("--title", options_.title.toStdString());
    if (options_.duplex)
        command.Option("--duplex");
    if (!options_.families.empty()) {
        // Joined by commas without spaces: families 2 and 5 become "2,5".
        std::string families;
        for (const int family : options_.families)
            families += (families.empty() ? "" : ",") + std::to_string(family);
        command.Option("--families", families);
    }
    if (!options_.weightsPath.isEmpty())
        command.Option("--weights", options_.weightsPath.toStdString());
    command.Option("--seed", seed_);
    // The command is printed inside a key, so a key was asked for: without a path of its own it is
    // the one in the sheet's file.
    if (options_.keyPdfPath.isEmpty())
        command.Option("--key");
    else
        command.Option("--key-pdf", options_.keyPdfPath.toStdString());
    return QString::fromStdString(command.text());
}

// Heading and explanation form one block, so neither is parted from the other by a page break.
PdfBlock SheetComposer::Explained(int variant, int number, const TaskState& s,
                                  const ExplanationTrace& trace) {
    PdfBlock block = NewBlock(key_);
    block.Paragraph(
        QString("Вариант %1, задание %2. Ответ: %3").arg(variant).arg(number).arg(TableAnswer(s.c)),
        fonts_.heading);
    block.Gap(key_.Points(3));
    const std::optional<Explanation> e = trace.Explain(s, Language());
    // When the trace yields no explanation, the block still gives the task's number and answer.
    if (e) {
        const QStringList text =
            QString::fromStdString(ExplanationText(*e, ExplanationForm::Compact)).split('\n');
        std::vector<QString> lines(text.begin(), text.end());
        // Text ending in a line break splits into a last empty string: "a\nb\n" gives "a", "b" and
        // "". Those at the end are dropped so that they add no height; empty lines in the middle
        // stay.
        while (!lines.empty() && lines.back().isEmpty())
            lines.pop_back();
        block.Columns({lines}, {0}, Mono(8.5, key_, key_.width(), Widest(lines)));
    }
    block.Gap(key_.Points(12));
    return block;
}

} // namespace tiklar
