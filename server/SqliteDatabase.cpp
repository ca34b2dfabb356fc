/*
 * Wraps SQLite's C interface so that statements, connections and transactions end with their scope
 * and failures arrive as StorageError. A connection prepares a statement on first use and keeps
 * it; a query borrows it, takes its values, is stepped and read, and resets it at the end. Queries
 * and transactions hold a reference to the connection, so they must end before it does. Two live
 * queries from one literal would share a single statement's bindings and position.
 */
#include "SqliteDatabase.h"

#include <sqlite3.h>

#include "ClassStorage.h"

namespace tiklar {

SqliteQuery::SqliteQuery(SqliteDatabase& db, sqlite3_stmt* statement)
    : db_(db), statement_(statement) {}

SqliteQuery::~SqliteQuery() {
    sqlite3_reset(statement_);
    // A reset alone keeps the bound values, and the next use could then run with an old one.
    sqlite3_clear_bindings(statement_);
}

SqliteQuery& SqliteQuery::Bind(int at, int64_t value) {
    if (sqlite3_bind_int64(statement_, at, value) != SQLITE_OK)
        db_.Fail("bind");
    return *this;
}

SqliteQuery& SqliteQuery::Bind(int at, std::string_view text) {
    // SQLite makes its own copy, so the text may end before Step. A view with a null pointer binds
    // NULL, an empty std::string binds empty text.
    if (sqlite3_bind_text(statement_, at, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        db_.Fail("bind");
    return *this;
}

SqliteQuery& SqliteQuery::Bind(int at, const std::optional<int64_t>& value) {
    if (value)
        return Bind(at, *value);
    if (sqlite3_bind_null(statement_, at) != SQLITE_OK)
        db_.Fail("bind");
    return *this;
}

bool SqliteQuery::Step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    db_.Fail(sqlite3_sql(statement_));
}

void SqliteQuery::Run() {
    while (Step()) {
    }
}

int64_t SqliteQuery::Int(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string SqliteQuery::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    // Asked after the text, whose fetch may convert the value and change its length.
    const int size = sqlite3_column_bytes(statement_, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

std::optional<int64_t> SqliteQuery::OptionalInt(int column) const {
    // Checked first, because Int would give 0 for NULL, the same as for a stored 0.
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL)
        return std::nullopt;
    return Int(column);
}

std::optional<std::string> SqliteQuery::OptionalText(int column) const {
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL)
        return std::nullopt;
    return Text(column);
}

SqliteDatabase::SqliteDatabase(const std::string& path) {
    const int result =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        // A failed open may still leave a handle, which owns the message and has to be closed
        // after the message is copied.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(result);
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError(path + ": " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
}

SqliteDatabase::~SqliteDatabase() {
    // SQLite refuses to close a connection that still has unfinalized statements.
    for (const auto& [sql, statement] : statements_)
        sqlite3_finalize(statement);
    sqlite3_close(db_);
}

void SqliteDatabase::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw StorageError(message);
    }
}

// Statements are kept by the address of their SQL text, which is always a
// literal, so each is prepared once for the life of the connection.
SqliteQuery SqliteDatabase::Query(const char* sql) {
    sqlite3_stmt*& statement = statements_[sql];
    if (!statement && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement,
                                         nullptr) != SQLITE_OK) {
        // The lookup has already made an empty slot; it goes before the throw.
        statements_.erase(sql);
        Fail(sql);
    }
    return SqliteQuery(*this, statement);
}

int64_t SqliteDatabase::LastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

int SqliteDatabase::Changes() const {
    return sqlite3_changes(db_);
}

void SqliteDatabase::Fail(std::string_view what) const {
    throw StorageError(std::string(sqlite3_errmsg(db_)) + " (" + std::string(what) + ")");
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db) {
    db_.Execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    if (!done_) {
        try {
            db_.Execute("ROLLBACK");
        } catch (const StorageError&) {
            // A failed statement may have rolled the transaction back already.
        }
    }
}

void SqliteTransaction::Commit() {
    db_.Execute("COMMIT");
    // Set only after COMMIT succeeded, so that a failed one is still rolled back by the
    // destructor.
    done_ = true;
}

} // namespace tiklar
