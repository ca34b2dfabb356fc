#pragma once

#include <string>

#include "SqlStorage.h"

namespace tiklar {

// The class server's data in one SQLite file, the embedded default: readers
// on connections of their own beside the one writer, write-ahead log with
// full synchronisation, so that a committed transaction survives a power cut;
// the schema's number in PRAGMA user_version, brought up to date as the file
// is opened.
class SqliteStorage final : public SqlStorage {
public:
    // Readers go on beside the one writer, which the write-ahead log lets them.
    explicit SqliteStorage(const std::string& path, int connections = 4);
};

} // namespace tiklar
