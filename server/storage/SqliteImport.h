#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "SqlStorage.h"
#include "SqliteStorage.h"

namespace tiklar {

// A school's data moved from its SQLite file into an empty PostgreSQL
// database of the same schema: every row of every table, the row ids kept (so the students'
// cookies and the teacher's password go on working), in one transaction of
// the target. Returns the rows copied per table; a StorageError, with nothing
// written, when the target holds data already.
std::vector<std::pair<std::string, int64_t>> ImportSqlite(SqliteStorage& from, SqlStorage& into);

} // namespace tiklar
