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

} // namespace tiklar
