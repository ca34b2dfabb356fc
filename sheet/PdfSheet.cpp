#include "PdfSheet.h"

#include <algorithm>
#include <vector>

#include "Explanation.h"
#include "ExplanationText.h"
#include "ListingTable.h"
#include "PdfBlock.h"
#include "PdfFonts.h"
#include "PdfKeyTable.h"
#include "PdfPages.h"
#include "ReplacingDevice.h"
#include "SheetStop.h"
#include "VariantDraw.h"

namespace tiklar {

namespace {

const char* const kFillInLine = "Фамилия, имя ______  Класс ____  Дата ______";

// --lang names, for the command that draws the same sheet again.
const char* const kLanguageOptions[] = {"pascal", "algorithmic", "basic", "cpp", "python"};

QString Row(const TaskState& s, int row, int lang) {
    return QString::fromStdString(
        s.listing[static_cast<std::size_t>(row)][static_cast<std::size_t>(lang)]);
}

std::vector<QString> Rows(const TaskState& s, int lang) {
    std::vector<QString> rows;
    for (int row = 2; row <= s.rowCount[static_cast<std::size_t>(lang)]; ++row)
        rows.push_back(Row(s, row, lang));
    return rows;
}

int Widest(const std::vector<QString>& lines) {
    qsizetype widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, line.size());
    return static_cast<int>(widest);
}

class SheetComposer {
public:
    SheetComposer(const SheetOptions& options, uint64_t seed, ReplacingDevice& device,
                  const PdfFonts& fonts)
        : options_(options), seed_(seed), device_(device), fonts_(fonts),
          pages_(&device, options.title, fonts.footer) {}

    // False when the file could not take the bytes or a stop was asked for.
    bool Compose() {
        std::vector<int16_t> finals;
        if (options_.pdfKey)
            finals.reserve(static_cast<std::size_t>(options_.variants * options_.taskCount));
        VariantDraw draw(seed_, Language());
        for (int variant = 1; variant <= options_.variants; ++variant) {
            pages_.BreakPage();
            Put(VariantHeading(variant));
            draw.StartVariant();
            for (int number = 1; number <= options_.taskCount; ++number) {
                if (Interrupted())
                    return false;
                const TaskState& s = draw.NextTask();
                Put(Task(number, s));
                if (options_.pdfKey)
                    finals.push_back(s.c);
            }
        }
        if (options_.pdfKey && !Key(finals))
            return false;
        return pages_.Finish() && !device_.failed();
    }

    int pageCount() const { return pages_.pageCount(); }

private:
    // A full disk or Ctrl+C shows between two tasks rather than after the last page.
    bool Interrupted() const { return device_.failed() || SheetStopSignal() != 0; }

    uint8_t Language() const { return static_cast<uint8_t>(options_.language.value_or(0)); }

    PdfBlock NewBlock() { return PdfBlock(pages_.device(), pages_.width()); }

    void Put(const PdfBlock& block) {
        const qreal top = pages_.Place(block.height());
        block.Draw(pages_.painter(), top);
        pages_.Advance(block.height());
    }

    PdfBlock VariantHeading(int variant) {
        PdfBlock block = NewBlock();
        block.CentredParagraph(options_.title, fonts_.title);
        block.Gap(pages_.Points(4));
        block.CentredParagraph(QString("Вариант %1").arg(variant), fonts_.title);
        block.Gap(pages_.Points(14));
        // One line as it stands, its double spaces kept.
        block.Columns({{QString::fromUtf8(kFillInLine)}}, {0}, fonts_.body);
        block.Gap(pages_.Points(16));
        return block;
    }

    PdfBlock Task(int number, const TaskState& s) {
        PdfBlock block = NewBlock();
        block.Paragraph(QString("Задание %1").arg(number), fonts_.heading);
        block.Gap(pages_.Points(2));
        block.Paragraph(QString::fromStdString(s.introText), fonts_.body);
        if (options_.language) {
            // The question as the trainer shows it, naming the language.
            block.Paragraph(QString::fromStdString(s.promptWithLanguage) +
                                Row(s, 1, *options_.language) + "):",
                            fonts_.body);
            block.Gap(pages_.Points(4));
            const std::vector<QString> rows = Rows(s, *options_.language);
            block.Columns({rows}, {0},
                          FittingMonoFont(fonts_, kPdfListingPoints, pages_.width(), Widest(rows)));
        } else {
            block.Paragraph(QString::fromStdString(s.prompt), fonts_.body);
            AllLanguages(block, s);
        }
        block.Gap(pages_.Points(5));
        block.Paragraph("Ответ: ______", fonts_.body);
        block.Gap(pages_.Points(12));
        return block;
    }

    // The five listings in pairs side by side, in the order of the languages.
    void AllLanguages(PdfBlock& block, const TaskState& s) {
        std::vector<QString> rows[kLanguageCount];
        int widest = 0;
        for (int lang = 0; lang < kLanguageCount; ++lang) {
            rows[lang] = Rows(s, lang);
            widest = std::max(widest, Widest(rows[lang]));
        }
        const qreal half = pages_.width() / 2;
        const QFont mono = FittingMonoFont(fonts_, 9.5, half, widest + 1);
        QFont header = fonts_.heading;
        header.setPointSizeF(10);
        for (int first = 0; first < kLanguageCount; first += 2) {
            const int second = std::min(first + 1, kLanguageCount - 1);
            const bool pair = second != first;
            block.Gap(pages_.Points(6));
            std::vector<std::vector<QString>> heads = {{"Язык " + Row(s, 1, first) + ":"}};
            std::vector<std::vector<QString>> columns = {rows[first]};
            if (pair) {
                heads.push_back({"Язык " + Row(s, 1, second) + ":"});
                columns.push_back(rows[second]);
            }
            block.Columns(heads, {0, half}, header);
            block.Columns(columns, {0, half}, mono);
        }
    }

    bool Key(const std::vector<int16_t>& finals) {
        pages_.BreakPage();
        Put(KeyHeading());
        DrawKeyTable(pages_, fonts_, options_.variants, options_.taskCount, finals);
        PdfBlock heading = NewBlock();
        heading.Gap(pages_.Points(6));
        heading.Paragraph("Разбор заданий", fonts_.title);
        heading.Gap(pages_.Points(6));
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
                    pages_.Place(heading.height() + block.height());
                    Put(heading);
                    headingPut = true;
                }
                Put(block);
            }
        }
        return true;
    }

    PdfBlock KeyHeading() {
        PdfBlock block = NewBlock();
        block.CentredParagraph("Ключ", fonts_.title);
        block.Gap(pages_.Points(2));
        block.CentredParagraph(options_.title, fonts_.heading);
        block.Gap(pages_.Points(10));
        // The explanations read their conditions from the listing of the sheet's
        // language; a sheet in all five takes the first, Pascal.
        QString language = "все пять языков (условия в разборе записаны как на Pascal)";
        if (options_.language) {
            const std::string_view name =
                kLanguageNames[static_cast<std::size_t>(*options_.language)];
            language = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        }
        block.Paragraph(QString("Вариантов: %1, заданий в варианте: %2, язык: %3.")
                            .arg(options_.variants)
                            .arg(options_.taskCount)
                            .arg(language),
                        fonts_.body);
        block.Paragraph(QString("Начальное значение генератора: %1. Тот же лист получится снова "
                                "командой:")
                            .arg(seed_),
                        fonts_.body);
        block.Gap(pages_.Points(2));
        block.Paragraph(RepeatCommand(), FittingMonoFont(fonts_, 9, pages_.width(), 0));
        block.Gap(pages_.Points(12));
        block.Paragraph("Ответы", fonts_.heading);
        block.Gap(pages_.Points(4));
        return block;
    }

    QString RepeatCommand() const {
        QString command =
            "tiklar-sheet --pdf " + ShellWord(options_.pdfPath) +
            QString(" -n %1 --variants %2").arg(options_.taskCount).arg(options_.variants);
        if (options_.language)
            command += QString(" --lang ") + kLanguageOptions[*options_.language];
        if (options_.title != QString::fromUtf8(kDefaultSheetTitle))
            command += " --title " + ShellWord(options_.title);
        return command + QString(" --seed %1 --key").arg(seed_);
    }

    // Quoted for the shell when it holds anything but plain characters.
    static QString ShellWord(const QString& word) {
        static const QString plain = "-_./=+:,";
        const bool quiet = !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar ch) {
            return ch.isLetterOrNumber() || plain.contains(ch);
        });
        if (quiet)
            return word;
        QString quoted = word;
        quoted.replace("'", "'\\''");
        return "'" + quoted + "'";
    }

    PdfBlock Explained(int variant, int number, const TaskState& s, const ExplanationTrace& trace) {
        PdfBlock block = NewBlock();
        block.Paragraph(QString("Вариант %1, задание %2. Ответ: %3")
                            .arg(variant)
                            .arg(number)
                            .arg(QString::fromStdString(s.expectedAnswer).trimmed()),
                        fonts_.heading);
        block.Gap(pages_.Points(3));
        const std::optional<Explanation> e = trace.Explain(s, Language());
        if (e) {
            const QStringList text =
                QString::fromStdString(ExplanationText(*e, ExplanationForm::Compact)).split('\n');
            std::vector<QString> lines(text.begin(), text.end());
            while (!lines.empty() && lines.back().isEmpty())
                lines.pop_back();
            block.Columns({lines}, {0},
                          FittingMonoFont(fonts_, 8.5, pages_.width(), Widest(lines)));
        }
        block.Gap(pages_.Points(12));
        return block;
    }

    const SheetOptions& options_;
    uint64_t seed_;
    ReplacingDevice& device_;
    const PdfFonts& fonts_;
    PdfPages pages_;
};

} // namespace

QString WritePdfSheet(const SheetOptions& options, uint64_t seed, int& pageCount) {
    QString error;
    const std::optional<PdfFonts> fonts = LoadPdfFonts(error);
    if (!fonts)
        return error;
    // Every step of the replacement is also a point where a stop asked for is seen.
    FileReplacement file(options.pdfPath, [](ReplacementStep) { return SheetStopSignal() == 0; });
    const auto notWritten = [&file] {
        file.Abandon();
        if (SheetStopSignal() != 0)
            return QString("Работа прервана. PDF не записан.");
        return file.errorText() + " PDF не записан.";
    };
    if (!file.Begin(FileReplacement::Start::Empty))
        return notWritten();
    ReplacingDevice device(file);
    device.open(QIODevice::WriteOnly);
    bool composed = false;
    {
        SheetComposer composer(options, seed, device, *fonts);
        composed = composer.Compose();
        pageCount = composer.pageCount();
    } // the painter has ended: nothing more goes to the device
    if (!composed && file.errorText().isEmpty() && SheetStopSignal() == 0) {
        file.Abandon();
        return "Не удалось начать PDF \"" + options.pdfPath + "\". PDF не записан.";
    }
    if (!composed || !device.Flush() || !file.Finish() || !file.PutInPlace())
        return notWritten();
    return {};
}

QString PdfSheetSummary(const SheetOptions& options, uint64_t seed, int pageCount) {
    QString text = QString("Записан файл \"%1\": вариантов %2, заданий в каждом %3, страниц %4")
                       .arg(options.pdfPath)
                       .arg(options.variants)
                       .arg(options.taskCount)
                       .arg(pageCount);
    text += options.pdfKey ? ", с ключом.\n" : ".\n";
    return text + QString("Начальное значение генератора: %1 (с --seed %1 получится тот же "
                          "лист).\n")
                      .arg(seed);
}

} // namespace tiklar
