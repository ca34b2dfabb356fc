#include "SqliteStorage.h"

#include "SqliteDatabase.h"

namespace tiklar {

namespace {

// Readers go on beside the one writer: the write-ahead log lets them.
constexpr int kConnections = 4;

} // namespace

SqliteStorage::SqliteStorage(const std::string& path)
    : SqlStorage([path] { return std::make_unique<SqliteDatabase>(path); }, kConnections) {
    Migrate();
}

} // namespace tiklar
