#pragma once

#include <QString>

#include <vector>

#include "TaskEntryReading.h"

namespace tiklar {

// Reads the entries of the tasks file at path (as the user gave it) into
// entries. Returns the Russian reason, naming the file and the line, when the
// file is missing, cannot be read, is not a tasks file or holds no task or more
// than a sheet takes; empty on success.
QString ReadTasksFile(const QString& path, std::vector<ReadTaskEntry>& entries);

} // namespace tiklar
