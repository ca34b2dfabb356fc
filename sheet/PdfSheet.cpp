#include "PdfSheet.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "BuildTaskText.h"
#include "Explanation.h"
#include "ExplanationText.h"
#include "FormatAnswer.h"
#include "Languages.h"
#include "PdfBlock.h"
#include "PdfFonts.h"
#include "PdfKeyTable.h"
#include "PdfPages.h"
#include "PrintedTask.h"
#include "ReplacingDevice.h"
#include "SheetCommandLine.h"
#include "SheetStop.h"
#include "TasksFromFile.h"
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

int Widest(const std::vector<QString>& lines) {
    qsizetype widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, line.size());
    return static_cast<int>(widest);
}

// Lays the variants out on the sheet's pages and the key on its own: the
// sheet's, or those of the key's file.
class SheetComposer {
public:
    SheetComposer(const SheetOptions& options, uint64_t seed,
                  const std::vector<ReadTaskEntry>& entries, const PdfFonts& fonts, PdfPages& sheet,
                  PdfPages& key, std::function<bool()> failed)
        : options_(options), seed_(seed), entries_(entries), fonts_(fonts), sheet_(sheet),
          key_(key), failed_(std::move(failed)) {}

    // False when a file could not take the bytes or a stop was asked for.
    bool Compose() {
        std::vector<std::vector<QString>> answers(static_cast<std::size_t>(options_.variants));
        if (!(entries_.empty() ? NewTasks(answers) : FileTasks(answers)))
            return false;
        if (!options_.WantsPdfKey())
            return true;
        // The key may run to thousands of pages: laid out once to count them,
        // then again to draw them, it keeps none of them in memory.
        key_.StartCounting();
        if (&key_ == &sheet_)
            keyStart_ = key_.pageCount() + 1;
        if (!Key(answers))
            return false;
        key_.StartSection("Ответы", key_.CountedPages());
        return Key(answers);
    }

    int tasks() const { return tasks_; }
    int keyStart() const { return keyStart_; }

private:
    // A full disk or Ctrl+C shows between two tasks rather than after the last page.
    bool Interrupted() const { return failed_() || SheetStopSignal() != 0; }

    uint8_t Language() const { return static_cast<uint8_t>(options_.language.value_or(0)); }

    static PdfBlock NewBlock(PdfPages& pages) { return PdfBlock(pages.device(), pages.width()); }

    static void Put(PdfPages& pages, PdfBlock block) {
        const qreal height = block.height();
        const qreal top = pages.Place(height);
        pages.Draw(
            [block = std::move(block), top](QPainter& painter) { block.Draw(painter, top); });
        pages.Advance(height);
    }

    // The monospace font for rows of widest characters in width device units.
    QFont Mono(qreal maxPoints, const PdfPages& pages, qreal width, int widest) const {
        return FittingMonoFont(fonts_, maxPoints, pages.InPoints(width), widest);
    }

    using NextTask = std::function<PrintedTask()>;

    // One variant of count tasks, each given by next. A variant of many tasks
    // is laid out once to count its pages, its tasks given by rehearse, then
    // drawn as it goes, so that its pages are not kept in memory.
    bool Variant(int variant, int count, const NextTask& next, const NextTask& rehearse) {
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

    bool VariantPages(int variant, int count, const NextTask& next) {
        Put(sheet_, VariantHeading(variant));
        for (int number = 1; number <= count; ++number) {
            if (Interrupted())
                return false;
            Put(sheet_, Task(number, next()));
        }
        return true;
    }

    bool NewTasks(std::vector<std::vector<QString>>& answers) {
        VariantDraw draw(seed_, Language());
        for (int variant = 1; variant <= options_.variants; ++variant) {
            draw.StartVariant();
            // The same tasks again from a copy of the sequence where the variant starts.
            VariantDraw rehearsal = draw;
            auto& variantAnswers = answers[static_cast<std::size_t>(variant - 1)];
            const NextTask next = [&] {
                const TaskState& s = draw.NextTask();
                variantAnswers.push_back(TableAnswer(s.c));
                return Printed(s, options_.language);
            };
            const NextTask rehearse = [&] {
                return Printed(rehearsal.NextTask(), options_.language);
            };
            if (!Variant(variant, options_.taskCount, next, rehearse))
                return false;
            tasks_ += options_.taskCount;
        }
        return true;
    }

    // The file's tasks in its order, as evenly over the variants as they go;
    // the first variants take one more where they do not go evenly.
    bool FileTasks(std::vector<std::vector<QString>>& answers) {
        const auto variants = static_cast<std::size_t>(options_.variants);
        std::size_t first = 0;
        for (std::size_t variant = 0; variant < variants; ++variant) {
            const std::size_t count =
                entries_.size() / variants + (variant < entries_.size() % variants ? 1 : 0);
            for (std::size_t n = first; n < first + count; ++n)
                answers[variant].push_back(entries_[n].answer ? TableAnswer(*entries_[n].answer)
                                                              : QString(kNoAnswer));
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

    PdfBlock VariantHeading(int variant) {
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
        block.Gap(sheet_.Points(16));
        return block;
    }

    PdfBlock Task(int number, const PrintedTask& task) {
        PdfBlock block = NewBlock(sheet_);
        block.Paragraph(QString("Задание %1").arg(number), fonts_.heading);
        block.Gap(sheet_.Points(2));
        block.Paragraph(task.introText, fonts_.body);
        if (task.listings.size() == 1) {
            // The question as the trainer shows it, naming the language.
            const PrintedListing& listing = task.listings.front();
            block.Paragraph(QString::fromUtf8(kPromptWithLanguage) + listing.name + "):",
                            fonts_.body);
            block.Gap(sheet_.Points(4));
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

    // The listings in pairs side by side, in the order of the languages, each
    // pair's columns apart by a gutter that no row enters.
    void AllLanguages(PdfBlock& block, const std::vector<PrintedListing>& listings) {
        int widest = 0;
        for (const PrintedListing& listing : listings)
            widest = std::max(widest, Widest(listing.rows));
        const qreal gutter = sheet_.Millimetres(6);
        const qreal column = (sheet_.width() - gutter) / 2;
        const std::vector<qreal> x = {0, column + gutter};
        const QFont mono = Mono(9.5, sheet_, column, widest);
        QFont header = fonts_.heading;
        header.setPointSizeF(10);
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

    bool Key(const std::vector<std::vector<QString>>& answers) {
        Put(key_, KeyHeading(answers));
        DrawKeyTable(key_, fonts_, answers);
        // A file's tasks come without the runs that explain them.
        if (!entries_.empty())
            return true;
        PdfBlock heading = NewBlock(key_);
        heading.Gap(key_.Points(6));
        heading.Paragraph("Разбор заданий", fonts_.title);
        heading.Gap(key_.Points(6));
        bool headingPut = false;
        // The same sequence once more, now with the trace of every run, so that
        // no task has to be kept from the variant pages.
        VariantDraw draw(seed_, Language());
        ExplanationTrace trace;
        for (int variant = 1; variant <= options_.variants; ++variant) {
            draw.StartVariant();
            for (int number = 1; number <= options_.taskCount; ++number) {
                if (Interrupted())
                    return false;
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

    PdfBlock KeyHeading(const std::vector<std::vector<QString>>& answers) {
        PdfBlock block = NewBlock(key_);
        block.CentredParagraph("Ключ", fonts_.title);
        block.Gap(key_.Points(2));
        block.CentredParagraph(options_.title, fonts_.heading);
        block.Gap(key_.Points(10));
        if (entries_.empty())
            SeedLines(block);
        else
            FileLines(block, answers);
        block.Gap(key_.Points(12));
        block.Paragraph("Ответы", fonts_.heading);
        block.Gap(key_.Points(4));
        return block;
    }

    // What was drawn, and how to draw it again.
    void SeedLines(PdfBlock& block) {
        // The explanations read their conditions from the listing of the sheet's
        // language; a sheet in all five takes the first, Pascal.
        QString language = "все пять языков (условия в разборе записаны как на " +
                           LanguageName(0) + ")";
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
        block.Paragraph(RepeatCommand(), Mono(9, key_, key_.width(), 0));
    }

    void FileLines(PdfBlock& block, const std::vector<std::vector<QString>>& answers) {
        block.Paragraph(QString("Задания из файла \"%1\": %2, вариантов: %3.")
                            .arg(options_.fromPath)
                            .arg(entries_.size())
                            .arg(options_.variants),
                        fonts_.body);
        const bool someUnknown = std::any_of(answers.begin(), answers.end(), [](const auto& row) {
            return std::find(row.begin(), row.end(), QString(kNoAnswer)) != row.end();
        });
        if (someUnknown)
            block.Paragraph(QString("Прочерк в таблице: задание записано в файл без ответа."),
                            fonts_.body);
    }

    QString RepeatCommand() const {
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
        command.Option("--seed", seed_);
        if (options_.keyPdfPath.isEmpty())
            command.Option("--key");
        else
            command.Option("--key-pdf", options_.keyPdfPath.toStdString());
        return QString::fromStdString(command.text());
    }

    PdfBlock Explained(int variant, int number, const TaskState& s, const ExplanationTrace& trace) {
        PdfBlock block = NewBlock(key_);
        block.Paragraph(QString("Вариант %1, задание %2. Ответ: %3")
                            .arg(variant)
                            .arg(number)
                            .arg(TableAnswer(s.c)),
                        fonts_.heading);
        block.Gap(key_.Points(3));
        const std::optional<Explanation> e = trace.Explain(s, Language());
        if (e) {
            const QStringList text =
                QString::fromStdString(ExplanationText(*e, ExplanationForm::Compact)).split('\n');
            std::vector<QString> lines(text.begin(), text.end());
            while (!lines.empty() && lines.back().isEmpty())
                lines.pop_back();
            block.Columns({lines}, {0}, Mono(8.5, key_, key_.width(), Widest(lines)));
        }
        block.Gap(key_.Points(12));
        return block;
    }

    const SheetOptions& options_;
    uint64_t seed_;
    const std::vector<ReadTaskEntry>& entries_;
    const PdfFonts& fonts_;
    PdfPages& sheet_;
    PdfPages& key_;
    std::function<bool()> failed_;
    int tasks_ = 0;
    int keyStart_ = 0;
};

// One PDF file on its way: the replacement beside its place and the device
// the writer streams into.
struct PdfTarget {
    explicit PdfTarget(const QString& target)
        // Every step of the replacement is also a point where a stop asked for is seen.
        : path(target), file(target, [](ReplacementStep) { return SheetStopSignal() == 0; }),
          device(file) {}

    bool Complete() { return device.Flush() && file.Finish(); }

    QString path;
    FileReplacement file;
    ReplacingDevice device;
};

// What a tasks file must hold for the sheet asked for.
QString FitsTheSheet(const SheetOptions& options, const std::vector<ReadTaskEntry>& entries) {
    const QString file = "В файле заданий \"" + options.fromPath + "\"";
    if (entries.size() < static_cast<std::size_t>(options.variants))
        return QString("%1 заданий %2, а вариантов нужно %3: на каждый вариант нужно хотя бы "
                       "одно задание.")
            .arg(file)
            .arg(entries.size())
            .arg(options.variants);
    const bool answered = std::any_of(entries.begin(), entries.end(),
                                      [](const ReadTaskEntry& entry) { return entry.answer; });
    if (options.WantsPdfKey() && !answered)
        return file + " нет ни одной строки «Ответ:», так что ключ составить не из чего. "
                      "Уберите параметр ключа или сохраните задания с ответами.";
    return {};
}

} // namespace

QString WritePdfSheet(const SheetOptions& options, uint64_t seed, PdfSheetPages& pages) {
    std::vector<ReadTaskEntry> entries;
    if (!options.fromPath.isEmpty()) {
        QString error = ReadTasksFile(options.fromPath, entries);
        if (error.isEmpty())
            error = FitsTheSheet(options, entries);
        if (!error.isEmpty())
            return error + " PDF не записан.";
    }
    QString error;
    const std::optional<PdfFonts> fonts = LoadPdfFonts(error);
    if (!fonts)
        return error;
    PdfTarget sheet(options.pdfPath);
    std::optional<PdfTarget> key;
    if (!options.keyPdfPath.isEmpty())
        key.emplace(options.keyPdfPath);
    // failed: the file that could not be written, or null when the painter
    // could not even start.
    const auto notWritten = [&](const PdfTarget* failed) {
        sheet.file.Abandon();
        if (key)
            key->file.Abandon();
        if (SheetStopSignal() != 0)
            return QString("Работа прервана. PDF не записан.");
        if (failed)
            return failed->file.errorText() + " PDF не записан.";
        return "Не удалось начать PDF \"" + options.pdfPath + "\". PDF не записан.";
    };
    // The sheet and its key are locked in the order every run shares, so that a
    // run writing them the other way round never waits for this one for ever.
    const FileReplacement* notBegun =
        key ? FileReplacement::BeginInOrder({&sheet.file, &key->file},
                                            FileReplacement::Start::Empty)
            : FileReplacement::BeginInOrder({&sheet.file}, FileReplacement::Start::Empty);
    if (notBegun)
        return notWritten(notBegun == &sheet.file ? &sheet : &*key);
    sheet.device.open(QIODevice::WriteOnly);
    if (key)
        key->device.open(QIODevice::WriteOnly);
    bool composed = false;
    {
        PdfPages sheetPages(&sheet.device, options.title, fonts->footer, options.duplex);
        std::optional<PdfPages> keyPages;
        if (key)
            keyPages.emplace(&key->device, options.title, fonts->footer, options.duplex);
        SheetComposer composer(
            options, seed, entries, *fonts, sheetPages, keyPages ? *keyPages : sheetPages,
            [&] { return sheet.device.failed() || (key && key->device.failed()); });
        composed = composer.Compose() && sheetPages.Finish() && (!keyPages || keyPages->Finish());
        pages.tasks = composer.tasks();
        pages.keyStart = composer.keyStart();
        pages.sheet = sheetPages.pageCount();
        pages.key = keyPages ? keyPages->pageCount() : 0;
    } // the painters have ended: nothing more goes to the devices
    if (!composed) {
        if (!sheet.file.errorText().isEmpty())
            return notWritten(&sheet);
        if (key && !key->file.errorText().isEmpty())
            return notWritten(&*key);
        return notWritten(nullptr);
    }
    if (!sheet.Complete())
        return notWritten(&sheet);
    if (key && !key->Complete())
        return notWritten(&*key);
    // The key takes its place first, as the text key does: a stop between the
    // two steps leaves a key that names how to draw its variants again.
    if (key && !key->file.PutInPlace())
        return notWritten(&*key);
    if (sheet.file.PutInPlace())
        return {};
    if (!key)
        return notWritten(&sheet);
    sheet.file.Abandon();
    QString again = "запустите программу ещё раз с теми же параметрами";
    if (options.fromPath.isEmpty())
        again += QString(" и --seed %1").arg(seed);
    return sheet.file.errorText() + " Варианты не записаны, а ключ уже записан в файл \"" +
           options.keyPdfPath + "\": " + again + ".";
}

QString PdfSheetSummary(const SheetOptions& options, uint64_t seed, const PdfSheetPages& pages) {
    QString text = "Записан файл \"" + options.pdfPath + "\": ";
    if (options.fromPath.isEmpty())
        text += QString("вариантов %1, заданий в каждом %2")
                    .arg(options.variants)
                    .arg(options.taskCount);
    else
        text += QString("заданий из файла \"%1\" %2, вариантов %3")
                    .arg(options.fromPath)
                    .arg(pages.tasks)
                    .arg(options.variants);
    text += QString(", страниц %1").arg(pages.sheet);
    if (pages.keyStart > 0)
        text += QString(", ключ начинается на странице %1").arg(pages.keyStart);
    text += ".\n";
    if (!options.keyPdfPath.isEmpty())
        text += QString("Ключ записан в файл \"%1\", страниц %2.\n")
                    .arg(options.keyPdfPath)
                    .arg(pages.key);
    if (!options.fromPath.isEmpty())
        return text;
    return text + QString("Начальное значение генератора: %1 (с --seed %1 получится тот же "
                          "лист).\n")
                      .arg(seed);
}

} // namespace tiklar
