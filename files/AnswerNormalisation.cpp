/*
 * Takes the decimal, group and sign strings from the locale and hands them with the typed text to
 * ReadAnswer.
 */
#include "AnswerNormalisation.h"

namespace tiklar {

NormalisedAnswer NormaliseAnswer(const QString& typed, const QLocale& locale) {
    const NumberConventions conventions{
        locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString(),
        locale.negativeSign().toStdString(), locale.positiveSign().toStdString()};
    return ReadAnswer(typed.toStdString(), conventions);
}

} // namespace tiklar
