#include "WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace tiklar {

namespace {

// A box would wrap a long path at a space inside the name of a folder ("Мои
// документы"), so the path is broken into lines here, only after a separator,
// each short enough for the box that shows the message, the quotes around the
// path counted as they are shown. A single name longer than that keeps a line
// of its own.
constexpr qsizetype kPathLineLength = 48;

QString& RememberedFolder() {
    static QString folder;
    return folder;
}

// A removed directory can still be the current one, with no name left.
bool CurrentFolderIsGone() {
    struct stat status {};
    return ::stat(".", &status) != 0 || status.st_nlink == 0;
}

QString BrokenAfterSeparators(const QString& path) {
    QStringList lines{QString()};
    const QChar separator = QDir::separator();
    qsizetype from = 0;
    while (from < path.size()) {
        const qsizetype next = path.indexOf(separator, from);
        const qsizetype to = next < 0 ? path.size() : next + 1;
        const QString name = path.mid(from, to - from);
        if (!lines.last().isEmpty() && lines.last().size() + name.size() > kPathLineLength)
            lines << QString();
        lines.last() += name;
        from = to;
    }
    return lines.join(u'\r');
}

} // namespace

QString InWorkingFolder() {
    // Empty when the folder has been removed or cannot be read any more.
    const QString path = QDir::currentPath();
    if (path.isEmpty())
        return QStringLiteral("в текущей папке ");
    return QStringLiteral("в папке\r") +
           BrokenAfterSeparators(u'"' + QDir::toNativeSeparators(path) + u'"') +
           QStringLiteral("\r");
}

void RememberWorkingFolder(const QString& path) {
    RememberedFolder() = path;
}

void FindWorkingFolderAgain() {
    if (RememberedFolder().isEmpty() || !CurrentFolderIsGone())
        return;
    // Fails, and leaves things as they are, while nothing stands at the path.
    if (::chdir(QFile::encodeName(RememberedFolder()).constData()) != 0)
        return;
}

QString WhatToCheck(const ReplacementResult& failed) {
    if (failed.refused)
        return failed.errorText;
    return QStringLiteral("Проверьте, что ") + InWorkingFolder() +
           QStringLiteral("можно создавать файлы и на диске есть место.");
}

} // namespace tiklar
