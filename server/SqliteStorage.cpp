#include "SqliteStorage.h"

#include "SqliteDatabase.h"

namespace tiklar {

SqliteStorage::SqliteStorage(const std::string& path)
    : SqlStorage([path] { return std::make_unique<SqliteDatabase>(path); }, 1) {
    Migrate();
}

} // namespace tiklar
