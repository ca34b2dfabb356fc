/*
 * Asks Qt for an encoder of the named code page and turns its absence into a message, which
 * CodePageAvailable shows before returning false.
 */
#include "CodePageCheck.h"

#include <QStringEncoder>

namespace tiklar {

QString MissingCodePage(const char* codePage) {
    // Constructing the encoder with an unknown name does not throw; it only leaves it invalid.
    if (QStringEncoder(codePage).isValid())
        return {};
    return QStringLiteral(
        "В библиотеке Qt на этом компьютере нет кодировки Windows-1251, в которой "
        "записываются результаты и задания.\r"
        "Программа завершает работу, ничего не записав: иначе файлы оказались "
        "бы пустыми.\r"
        "Нужна сборка Qt с поддержкой этой кодировки (например, с библиотекой "
        "ICU).");
}

bool CodePageAvailable(MessageBoxes& boxes, const char* codePage) {
    const QString missing = MissingCodePage(codePage);
    if (missing.isEmpty())
        return true;
    boxes.Inform(QStringLiteral("Ошибка!"), missing);
    return false;
}

} // namespace tiklar
