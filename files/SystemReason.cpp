/*
 * Turns an errno value into a short Russian phrase, and into the punctuated end of a message.
 * EndedWithReason builds on SystemReason and recognises an unlisted code by its empty answer.
 */
#include "SystemReason.h"

#include <cerrno>

namespace tiklar {

QString SystemReason(int error) {
    // The phrases start in lower case and have no full stop because EndedWithReason puts them
    // after a colon and adds the stop.
    switch (error) {
    case ENOSPC:
        return QStringLiteral("на диске нет места");
    case EDQUOT:
        return QStringLiteral("исчерпана квота пользователя на диске");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав доступа");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case ENOENT:
        return QStringLiteral("нет такого файла или папки");
    case ENOTDIR:
        return QStringLiteral("часть пути не папка");
    case EISDIR:
        return QStringLiteral("это папка");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя");
    case ELOOP:
        return QStringLiteral("слишком много символических ссылок подряд");
    case EEXIST:
        return QStringLiteral("такой файл уже есть");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("файл занят");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case EFBIG:
        return QStringLiteral("файл слишком велик");
    case EIO:
        return QStringLiteral("ошибка чтения или записи диска");
    case EXDEV:
        return QStringLiteral("файлы на разных дисках");
    case ENOMEM:
        return QStringLiteral("не хватает памяти");
    default:
        return {};
    }
}

QString EndedWithReason(int error) {
    const QString reason = SystemReason(error);
    // ENOSPC gives ": на диске нет места.", an unlisted code such as EINVAL just ".", so the text
    // before it must not end in punctuation.
    return reason.isEmpty() ? QStringLiteral(".") : ": " + reason + ".";
}

} // namespace tiklar
