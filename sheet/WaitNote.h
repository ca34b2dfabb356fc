#pragma once

#include <QString>

#include "FileReplacement.h"

namespace tiklar {

// The steps of a replacement of path, told first to steps; the first time the
// run has to wait for another run writing the same file, it says so once on
// the standard error, so that a teacher does not take the wait for a hang.
ReplacementHook TellingOfTheWait(const QString& path, ReplacementHook steps);

} // namespace tiklar
