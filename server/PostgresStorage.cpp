/*
 * Hands SqlStorage a factory that opens PostgreSQL connections to one URL, captured by copy to
 * outlive the constructor's argument.
 */
#include "PostgresStorage.h"

#include "PostgresDatabase.h"

namespace tiklar {

PostgresStorage::PostgresStorage(const std::string& url, int connections)
    : SqlStorage([url] { return std::make_unique<PostgresDatabase>(url); }, connections) {}

bool IsPostgresUrl(const std::string& text) {
    return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

} // namespace tiklar
