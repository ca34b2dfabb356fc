#include "WriteSheet.h"

#include <memory>

#include "AnswerKey.h"
#include "AppendingFile.h"
#include "NewTask.h"
#include "SheetRandom.h"
#include "TaskEntry.h"
#include "TextFile.h"

namespace tiklar {

namespace {

// The key's text gathers as UTF-8 and goes to the code page a megabyte at a
// time, at the end of an entry, so that the file only ever receives whole entries.
class KeyFile {
public:
    explicit KeyFile(const QString& path) : file(path) {}

    bool Add(const std::string& text) {
        pending_ += text;
        return pending_.size() < kPendingSize || Encode();
    }
    bool Finish() { return Encode() && file.Finish(); }

    AppendingFile file;

private:
    static constexpr std::size_t kPendingSize = 1024 * 1024;

    bool Encode() {
        const bool appended = file.Append(ToWindows1251(QString::fromStdString(pending_)));
        pending_.clear();
        return appended;
    }

    std::string pending_;
};

// Appends the tasks, and their key when there is one, to files already open.
QString AppendTasks(const SheetOptions& options, uint64_t seed, AppendingFile& sheet,
                    KeyFile* key) {
    if (key &&
        !key->Add(ComposeKeyHeading(options.sheetPath.toStdString(), options.taskCount, seed)))
        return key->file.errorText();
    // One record for the whole run, as the trainer keeps one for its whole life.
    TaskState s;
    s.langIndex = static_cast<uint8_t>(options.language.value_or(0));
    const EntryForm form = options.language ? EntryForm::OneLanguage : EntryForm::AllLanguages;
    SheetRandom random(seed);
    ExplanationTrace trace;
    for (int number = 1; number <= options.taskCount; ++number) {
        NewTask(s, random, key ? &trace : nullptr);
        if (!sheet.Append(ComposeTaskEntry(s, form, options.withAnswers)))
            return sheet.errorText();
        if (key && !key->Add(ComposeKeyEntry(number, s, trace)))
            return key->file.errorText();
    }
    if (!sheet.Finish())
        return sheet.errorText();
    if (key && !key->Finish())
        return key->file.errorText();
    return {};
}

QString TakeBack(const QString& error, AppendingFile& sheet, KeyFile* key) {
    const bool sheetRestored = sheet.Rollback();
    const bool keyRestored = !key || key->file.Rollback();
    if (sheetRestored && keyRestored)
        return error + " Ничего не добавлено: файлы оставлены такими, какими были до запуска.";
    return error + " Вернуть файлы к прежнему виду не удалось: в конце файла может остаться "
                   "часть заданий.";
}

} // namespace

QString WriteSheet(const SheetOptions& options, uint64_t seed) {
    AppendingFile sheet(options.sheetPath);
    std::unique_ptr<KeyFile> key;
    if (!options.keyPath.isEmpty())
        key = std::make_unique<KeyFile>(options.keyPath);
    if (!sheet.Open())
        return sheet.errorText() + " Ничего не добавлено.";
    if (key && !key->file.Open())
        return TakeBack(key->file.errorText(), sheet, nullptr);
    const QString error = AppendTasks(options, seed, sheet, key.get());
    return error.isEmpty() ? error : TakeBack(error, sheet, key.get());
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
