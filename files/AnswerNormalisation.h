#pragma once

#include <QLocale>
#include <QString>

#include "AnswerReading.h"

namespace tiklar {

// ReadAnswer by the number conventions of locale: the rules are given there.
NormalisedAnswer NormaliseAnswer(const QString& typed, const QLocale& locale);

} // namespace tiklar
