#include "WorkingFolder.h"

#include <QDir>

namespace tiklar {

QString InWorkingFolder() {
    // Empty when the folder has been removed or cannot be read any more.
    const QString path = QDir::currentPath();
    if (path.isEmpty())
        return QStringLiteral("в текущей папке");
    return QStringLiteral("в папке \"") + QDir::toNativeSeparators(path) + u'"';
}

QString WhatToCheck(const ReplacementResult& failed) {
    if (failed.refused)
        return failed.errorText;
    return QStringLiteral("Проверьте, что ") + InWorkingFolder() +
           QStringLiteral(" можно создавать файлы и на диске есть место.");
}

} // namespace tiklar
