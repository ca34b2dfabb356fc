/*
 * Reads a whole tasks file into memory and hands the bytes to ReadTaskEntries, turning each way
 * this can go wrong into a Russian sentence that names the file. The checks go from the path to
 * the content, and the first one that fails ends the reading.
 */
#include "TasksFromFile.h"

#include <cerrno>
#include <string>

#include <sys/stat.h>

#include "SheetOptions.h"
#include "SystemReason.h"
#include "TextFile.h"

namespace tiklar {

QString ReadTasksFile(const QString& path, std::vector<ReadTaskEntry>& entries) {
    const QString named = "файл заданий \"" + path + "\"";
    const QByteArray name = path.toUtf8();
    if (IsMissing(name.constData()))
        return "Не найден " + named + ".";
    FileHandle file = OpenForReading(name.constData());
    if (!file.IsOpen())
        return "Не удалось открыть " + named + EndedWithReason(errno);
    // A folder, a pipe or a device holds no tasks; a pipe would make the run
    // wait for a writer that may never come.
    struct stat status {};
    // Asked of the open descriptor, so the answer is about the very file that is read below,
    // whatever the path names by then.
    if (::fstat(file.Descriptor(), &status) != 0 || !S_ISREG(status.st_mode))
        return "Не подходит " + named + ": это не обычный файл, а папка, канал или устройство.";
    std::string bytes;
    char buffer[64 * 1024];
    for (long got; (got = file.Read(buffer, sizeof buffer)) != 0;) {
        if (got < 0)
            return "Не удалось прочитать " + named + EndedWithReason(errno);
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    TaskFileContents read = ReadTaskEntries(bytes);
    if (!read.fault.empty()) {
        // A faultLine of 0 means the fault belongs to no single line, so the message leaves the
        // line out.
        const QString where =
            read.faultLine == 0 ? QString() : QString(", строка %1").arg(read.faultLine);
        return "Не подходит " + named + where + ": " + QString::fromStdString(read.fault) +
               ". Читаются только файлы, записанные кнопкой «В файл» или программой "
               "tiklar-sheet.";
    }
    if (read.entries.size() > static_cast<std::size_t>(kSheetMaxTasks))
        return QString("В файле заданий \"%1\" заданий %2, а в PDF может быть не больше %3.")
            .arg(path)
            .arg(read.entries.size())
            .arg(kSheetMaxTasks);
    // Reached only when every check has passed, so a failure leaves the caller's entries
    // untouched.
    entries = std::move(read.entries);
    return {};
}

} // namespace tiklar
