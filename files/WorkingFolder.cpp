#include "WorkingFolder.h"

#include <QDir>

namespace tiklar {

namespace {

// A box wraps its lines where the text allows; within a path it may do so
// only after a separator, never inside the name of a folder ("Мои документы",
// "ЕГЭ-2025"). A zero-width space after each separator allows a break there,
// and a word joiner after every other character forbids one.
QString BreakableOnlyAfterSeparators(const QString& path) {
    QString shown;
    shown.reserve(path.size() * 2);
    for (qsizetype at = 0; at < path.size(); ++at) {
        shown += path[at];
        if (at + 1 == path.size())
            break;
        shown += path[at] == QDir::separator() ? QChar(0x200B) : QChar(0x2060);
    }
    return shown;
}

} // namespace

QString InWorkingFolder() {
    // Empty when the folder has been removed or cannot be read any more.
    const QString path = QDir::currentPath();
    if (path.isEmpty())
        return QStringLiteral("в текущей папке ");
    return QStringLiteral("в папке\r\"") +
           BreakableOnlyAfterSeparators(QDir::toNativeSeparators(path)) + QStringLiteral("\"\r");
}

} // namespace tiklar
