/*
 * Turns the options into one finished PDF, or two when the key has a file of its own, and words
 * the report of a successful run. The work goes in stages: read and check the tasks file, load the
 * fonts, begin the replacements, let SheetComposer draw through PdfPages into the devices,
 * complete the copies, then leave the last step to SheetCommit. Failures before the replacements
 * begin return Failed directly; from BeginInOrder on they go through TakeBack, which throws the
 * copies away. The page counts gathered on the way come back in pages, for PdfSheetSummary.
 */
#include "PdfSheet.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "PdfFonts.h"
#include "PdfPages.h"
#include "ReplacingDevice.h"
#include "SheetCommit.h"
#include "SheetComposer.h"
#include "SheetStop.h"
#include "TasksFromFile.h"
#include "WaitNote.h"

namespace tiklar {

namespace {

// One PDF file on its way: the replacement beside its place and the device
// the writer streams into.
struct PdfTarget {
    explicit PdfTarget(const QString& target)
        // Every step of the replacement is also a point where a stop asked for is seen.
        : path(target),
          file(target,
               TellingOfTheWait(target, [](ReplacementStep) { return SheetStopSignal() == 0; })),
          device(file) {}

    // Writes may still be gathered in the device, so they are flushed before the file is finished.
    // A failed flush skips Finish, and the reason is then read from file.errorText().
    bool Complete() { return device.Flush() && file.Finish(); }

    // The device keeps a reference to file, so file is declared first: it is built before the
    // device and destroyed after it.
    QString path;
    FileReplacement file;
    ReplacingDevice device;
};

// What a tasks file must hold for the sheet asked for.
QString FitsTheSheet(const SheetOptions& options, const std::vector<ReadTaskEntry>& entries) {
    const QString file = "В файле заданий \"" + options.fromPath + "\"";
    // One task per variant is the least: 3 tasks for 4 variants are refused, 4 or 5 are accepted.
    // The composer shares the entries out evenly and would otherwise leave the last variants
    // empty.
    if (entries.size() < static_cast<std::size_t>(options.variants))
        return QString("%1 заданий %2, а вариантов нужно %3: на каждый вариант нужно хотя бы "
                       "одно задание.")
            .arg(file)
            .arg(entries.size())
            .arg(options.variants);
    // This tests whether an answer is present, not its value, so an answer of 0 counts. One
    // answered task is enough for a key; the table shows a dash for the others.
    const bool answered = std::any_of(entries.begin(), entries.end(),
                                      [](const ReadTaskEntry& entry) { return entry.answer; });
    if (options.WantsPdfKey() && !answered)
        return file + " нет ни одной строки «Ответ:», так что ключ составить не из чего. "
                      "Уберите параметр ключа или сохраните задания с ответами.";
    return {};
}

} // namespace

SheetOutcome WritePdfSheet(const SheetOptions& options, uint64_t seed, PdfSheetPages& pages) {
    std::vector<ReadTaskEntry> entries;
    // Without a tasks file entries stays empty, which is how the composer knows that it has to
    // draw new tasks.
    if (!options.fromPath.isEmpty()) {
        QString error = ReadTasksFile(options.fromPath, entries);
        if (error.isEmpty())
            error = FitsTheSheet(options, entries);
        if (!error.isEmpty())
            return SheetOutcome::Failed(error + " PDF не записан.");
    }
    QString error;
    // Loaded before any replacement begins, so a missing font leaves no copy to take back.
    const std::optional<PdfFonts> fonts = LoadPdfFonts(error);
    if (!fonts)
        return SheetOutcome::Failed(error);
    PdfTarget sheet(options.pdfPath);
    // Built in place by emplace, because the device inside refers to the file beside it and must
    // not be parted from it.
    std::optional<PdfTarget> key;
    if (!options.keyPdfPath.isEmpty())
        key.emplace(options.keyPdfPath);
    SheetCommit commit(sheet.file, key ? &key->file : nullptr, " PDF не записан.");
    // The sheet and its key are locked in the order every run shares, so that a
    // run writing them the other way round never waits for this one for ever.
    const FileReplacement* notBegun =
        key ? FileReplacement::BeginInOrder({&sheet.file, &key->file},
                                            FileReplacement::Start::Empty)
            : FileReplacement::BeginInOrder({&sheet.file}, FileReplacement::Start::Empty);
    // The pointer names the replacement that could not begin, so its own reason goes into the
    // outcome.
    if (notBegun)
        return commit.TakeBack(*notBegun);
    sheet.device.open(QIODevice::WriteOnly);
    if (key)
        key->device.open(QIODevice::WriteOnly);
    bool composed = false;
    {
        // Without a key file the composer gets sheetPages twice, and takes the equal addresses to
        // mean that the key follows the variants in the same document.
        PdfPages sheetPages(&sheet.device, options.title, fonts->footer, options.duplex);
        std::optional<PdfPages> keyPages;
        if (key)
            keyPages.emplace(&key->device, options.title, fonts->footer, options.duplex);
        SheetComposer composer(
            options, seed, entries, *fonts, sheetPages, keyPages ? *keyPages : sheetPages,
            [&] { return sheet.device.failed() || (key && key->device.failed()); });
        // Finish draws the last section, so the page counts below are complete only after it. When
        // composing fails Finish is skipped, and the counts describe an unfinished run.
        composed = composer.Compose() && sheetPages.Finish() && (!keyPages || keyPages->Finish());
        pages.tasks = composer.tasks();
        pages.keyStart = composer.keyStart();
        pages.sheet = sheetPages.pageCount();
        pages.key = keyPages ? keyPages->pageCount() : 0;
    } // the painters have ended: nothing more goes to the devices
    // A failed write, a stop and a painter that did not start all end here. File errors are looked
    // at first, as they carry the more exact reason; after a stop TakeBack returns Stopped
    // whatever the text.
    if (!composed) {
        if (!sheet.file.errorText().isEmpty())
            return commit.TakeBack(sheet.file);
        if (key && !key->file.errorText().isEmpty())
            return commit.TakeBack(key->file);
        // The painter could not even start.
        return commit.TakeBack("Не удалось начать PDF \"" + options.pdfPath + "\".");
    }
    // Both copies are completed before either takes its place, so a full disk found while
    // completing the key still leaves the earlier sheet untouched.
    if (!sheet.Complete())
        return commit.TakeBack(sheet.file);
    if (key && !key->Complete())
        return commit.TakeBack(key->file);
    QString again = "запустите программу ещё раз с теми же параметрами";
    // Tasks from a file are the same on every run; new ones need the seed to match the key already
    // in place.
    if (options.fromPath.isEmpty())
        again += QString(" и --seed %1").arg(seed);
    return commit.PutInPlace(" Варианты не записаны, а ключ уже записан в файл \"" +
                             options.keyPdfPath + "\": " + again + ".");
}

QString PdfSheetSummary(const SheetOptions& options, uint64_t seed, const PdfSheetPages& pages) {
    QString text = "Записан файл \"" + options.pdfPath + "\": ";
    // A file's tasks are given as a total, since variants may differ by one: 7 tasks in 3 variants
    // make 3, 2 and 2.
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
    // The seed plays no part in a sheet made from a file, so it is not reported.
    if (!options.fromPath.isEmpty())
        return text;
    return text + QString("Начальное значение генератора: %1 (с --seed %1 получится тот же "
                          "лист).\n")
                      .arg(seed);
}

} // namespace tiklar
