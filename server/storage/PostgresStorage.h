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
    // password: from --database-password-file, over any the URL names; empty: none.
    PostgresStorage(const std::string& url, int connections, const std::string& password = "");
};

// The URL without its passwords, to be shown: the user-info's password
// (`user:secret@`) and every `password=` setting are left out, whatever the
// scheme, so that a misspelt URL is shown as safely as a right one.
std::string ShownUrl(const std::string& url);

// The text with every password of the URL in it (as typed and as decoded
// from %XX) put as "***": for a message of the database library that
// repeats a part of the URL.
std::string WithoutSecrets(std::string text, const std::string& url);

// The URL as long as it is, each character of its passwords as '*': what
// the program's own command line is overwritten with, so that the list of
// processes shows no password.
std::string MaskedUrl(const std::string& url);

// Whether the text names a PostgreSQL database (postgresql:// or postgres://).
bool IsPostgresUrl(const std::string& text);

} // namespace tiklar
