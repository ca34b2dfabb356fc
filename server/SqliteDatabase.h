#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tiklar {

class SqliteDatabase;

// A prepared statement in use: values are bound by position (from 1), never
// written into the SQL. It is reset when it goes out of scope, ready for the
// next use.
class SqliteQuery {
public:
    SqliteQuery(SqliteDatabase& db, sqlite3_stmt* statement);
    ~SqliteQuery();
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;

    SqliteQuery& Bind(int at, int64_t value);
    SqliteQuery& Bind(int at, std::string_view text);
    SqliteQuery& Bind(int at, const std::optional<int64_t>& value);

    // True while there is a row to read; false when the statement is done.
    bool Step();
    // Runs a statement that gives no rows.
    void Run();

    int64_t Int(int column) const;
    std::string Text(int column) const;
    std::optional<int64_t> OptionalInt(int column) const;
    std::optional<std::string> OptionalText(int column) const;

private:
    SqliteDatabase& db_;
    sqlite3_stmt* statement_;
};

// One connection to a database file, its statements prepared once and kept.
// Every failure is a StorageError with SQLite's own message.
class SqliteDatabase {
public:
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // For SQL without values: pragmas, the schema, transactions.
    void Execute(const char* sql);
    SqliteQuery Query(const char* sql);
    int64_t LastInsertId() const;
    int Changes() const;

    [[noreturn]] void Fail(std::string_view what) const;

private:
    sqlite3* db_ = nullptr;
    std::map<const char*, sqlite3_stmt*> statements_;
};

// BEGIN IMMEDIATE at once; ROLLBACK unless Commit was called.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void Commit();

private:
    SqliteDatabase& db_;
    bool done_ = false;
};

} // namespace tiklar
