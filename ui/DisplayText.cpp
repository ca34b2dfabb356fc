/*
 * Rewrites line ends as LF for display.
 */
#include "DisplayText.h"

namespace tiklar {

QString DisplayText(const QString& text) {
    QString shown = text;
    // Pairs go first, or each would become two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

} // namespace tiklar
