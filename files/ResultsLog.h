#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>

#include "FileNames.h"
#include "FileReplacement.h"
#include "ResultsLogText.h"

namespace tiklar {

// The line of one checked answer, Windows-1251 without its line end: the
// regional short date, a space, the regional time with seconds, the verdict.
QByteArray ComposeResultLine(const QDateTime& now, const QLocale& locale, bool right);

// Puts line first in the results log, followed by the first 498 lines of the
// old log copied byte for byte, each ended by CR LF. A missing log is started
// afresh. The new log is written whole through "~езультаты.txt" and then
// replaces the old one in one step (FileReplacement.h), so any failure or stop
// leaves the old log as it was, and two trainers checking at once take turns.
ReplacementResult PrependResultLine(const QByteArray& line, const ReplacementHook& hook = {});

} // namespace tiklar
