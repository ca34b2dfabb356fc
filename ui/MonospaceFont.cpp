/*
 * Takes the system's fixed-width font and adds hints that steer a substitute towards equal widths.
 */
#include "MonospaceFont.h"

#include <QFontDatabase>

namespace tiklar {

QFont MonospaceFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

} // namespace tiklar
