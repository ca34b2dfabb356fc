#pragma once

#include <string>

#include "SqlStorage.h"

namespace tiklar {

// The class server's data in a PostgreSQL database that any number of
// servers share: a pool of connections per server; everything that must hold
// across the servers (the password hash, sessions, failed logins, attempts,
// join requests) lives in the database. Opening it reaches the database
// (a StorageError when it cannot) and writes nothing; Migrate brings the schema
// up to date, several servers starting at once taking turns.
class PostgresStorage final : public SqlStorage {
public:
    PostgresStorage(const std::string& url, int connections);
};

// The URL without its password, to be shown.
std::string ShownUrl(const std::string& url);

// Whether the text names a PostgreSQL database (postgresql:// or postgres://).
bool IsPostgresUrl(const std::string& text);

} // namespace tiklar
