/*
 * Gives SqlStorage a factory that opens the path, then migrates before the constructor returns.
 */
#include "SqliteStorage.h"

#include "SqliteDatabase.h"

namespace tiklar {

SqliteStorage::SqliteStorage(const std::string& path, int connections)
    : SqlStorage([path] { return std::make_unique<SqliteDatabase>(path); }, connections,
                 Grouping::EveryWrite) {
    Migrate();
}

} // namespace tiklar
