#include "PostgresStorage.h"

#include "PostgresDatabase.h"

namespace tiklar {

PostgresStorage::PostgresStorage(const std::string& url, int connections)
    : SqlStorage([url] { return std::make_unique<PostgresDatabase>(url); }, connections,
                 Grouping::Answers) {}

std::string ShownUrl(const std::string& url) {
    // postgresql://user:password@host/db: the part between the first ':' after
    // the scheme and the '@' is the password.
    const std::size_t start = url.find("://");
    const std::size_t at = url.find('@');
    if (start == std::string::npos || at == std::string::npos)
        return url;
    const std::size_t colon = url.find(':', start + 3);
    if (colon == std::string::npos || colon > at)
        return url;
    return url.substr(0, colon) + url.substr(at);
}

bool IsPostgresUrl(const std::string& text) {
    return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

} // namespace tiklar
