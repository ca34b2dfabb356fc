#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>

#include <functional>

#include "FileNames.h"
#include "ResultsLogText.h"

namespace tiklar {

// The line of one checked answer, Windows-1251 without its line end: the
// regional short date, a space, the regional time with seconds, the verdict.
QByteArray ComposeResultLine(const QDateTime& now, const QLocale& locale, bool right);

// The points of the rewrite after which a stop must still leave a whole log.
enum class RewriteStep {
    TempOpened,
    NewLineWritten,
    OldLinesCopied,
    FlushedToDisk,
    TempClosed, // the next step replaces the log
};

// Told of every step done; returning false stops the rewrite there as if the
// step had failed. Fault tests use it; the trainer passes none.
using RewriteHook = std::function<bool(RewriteStep)>;

enum class LogUpdate { Saved, NotSaved };

// Puts line first in the results log, followed by the first 498 lines of the
// old log copied byte for byte, each ended by CR LF. A missing log is started
// afresh. The new log is written whole beside the old one and then replaces
// it in one step, so any failure or stop leaves the old log as it was.
LogUpdate PrependResultLine(const QByteArray& line, const RewriteHook& hook = {});

} // namespace tiklar
