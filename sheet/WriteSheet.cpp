#include "WriteSheet.h"

#include <memory>

#include "AnswerKey.h"
#include "AppendingFile.h"
#include "DrawTask.h"
#include "EntryComposer.h"
#include "SheetCommit.h"
#include "SheetRandom.h"
#include "SheetStop.h"
#include "TaskEntryText.h"
#include "WaitNote.h"

namespace tiklar {

namespace {

const QString kNothingAdded =
    QStringLiteral(" Ничего не добавлено: файлы оставлены такими, какими были до запуска.");

bool StopAsked() {
    return SheetStopSignal() != 0;
}

// Every step of a replacement is also a point where a stop asked for is seen.
ReplacementHook StepsOf(const QString& path, const SheetHook& hook) {
    return TellingOfTheWait(path, [path, hook](ReplacementStep step) {
        return !StopAsked() && (!hook || hook(path, step));
    });
}

// Appends the tasks, and their key when there is one, to files already open,
// and flushes both to the disk. The tasks are drawn here in turn, each into the
// record that its entries are composed from beside the run, a batch of whole
// entries at a time (EntryComposer), so the files only ever receive whole
// entries; its threads have ended when this returns.
enum class Appended { Whole, Stopped, SheetFailed, KeyFailed };

Appended AppendTasks(const SheetOptions& options, uint64_t seed, AppendingFile& sheet,
                     AppendingFile* key) {
    const EntryForm form = options.language ? EntryForm::OneLanguage : EntryForm::AllLanguages;
    if (key) {
        AppendKeyHeading(key->Buffer(), options.sheetPath.toStdString(), options.taskCount, seed);
        if (!key->Gathered())
            return Appended::KeyFailed;
    }
    EntryComposer composer(sheet, key, {form, options.withAnswers});
    const auto failed = [&] {
        return composer.keyFailed() ? Appended::KeyFailed : Appended::SheetFailed;
    };
    const auto language = static_cast<uint8_t>(options.language.value_or(0));
    SheetRandom random(seed);
    for (int number = 1; number <= options.taskCount; ++number) {
        if (StopAsked())
            return Appended::Stopped;
        TaskState* s = composer.Next();
        if (!s)
            return failed();
        s->langIndex = language;
        if (options.aimedBy)
            AimedDrawTask(*s, random, *options.aimedBy);
        else
            DrawTask(*s, random);
        if (!composer.Add(number))
            return failed();
    }
    if (!composer.Finish())
        return failed();
    if (!sheet.Finish())
        return Appended::SheetFailed;
    if (key && !key->Finish())
        return Appended::KeyFailed;
    return Appended::Whole;
}

} // namespace

SheetOutcome WriteSheet(const SheetOptions& options, uint64_t seed, const SheetHook& hook) {
    AppendingFile sheet(options.sheetPath, StepsOf(options.sheetPath, hook));
    std::unique_ptr<AppendingFile> key;
    if (!options.keyPath.isEmpty())
        key = std::make_unique<AppendingFile>(options.keyPath, StepsOf(options.keyPath, hook));
    SheetCommit commit(sheet.replacement(), key ? &key->replacement() : nullptr, kNothingAdded);
    if (const AppendingFile* failed = AppendingFile::OpenBoth(sheet, key.get()))
        return commit.TakeBack(failed->errorText());
    switch (AppendTasks(options, seed, sheet, key.get())) {
    case Appended::Stopped:
        return commit.TakeBack(QString());
    case Appended::SheetFailed:
        return commit.TakeBack(sheet.errorText());
    case Appended::KeyFailed:
        return commit.TakeBack(key->errorText());
    case Appended::Whole:
        break;
    }
    return commit.PutInPlace(
        QString(" Ключ уже дописан в файл \"%1\", а файл заданий остался прежним: его задания "
                "можно дописать в лист, запустив программу снова с --seed %2 и без --key.")
            .arg(options.keyPath)
            .arg(seed));
}

QString SheetSummary(const SheetOptions& options, uint64_t seed) {
    QString text = QString("Добавлено заданий: %1, файл \"%2\".\n")
                       .arg(options.taskCount)
                       .arg(options.sheetPath);
    if (!options.keyPath.isEmpty())
        text += "Ключ дописан в файл \"" + options.keyPath + "\".\n";
    return text + QString("Начальное значение генератора: %1 (с --seed %1 получится тот же "
                          "лист).\n")
                      .arg(seed);
}

} // namespace tiklar
