#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ClassStorage.h"
#include "SqlText.h"

namespace tiklar {

// The connection to the database was lost (the server went away, the network
// broke): the request may be tried once more on a fresh connection.
class LostConnection : public StorageError {
public:
    using StorageError::StorageError;
};

// The transaction crossed another one (of this server or of another on the
// same database) and the database undid it: a serialization failure or a
// deadlock. Nothing of it stays, so the work may be tried again from its start.
class CrossedTransaction : public StorageError {
public:
    using StorageError::StorageError;
};

// One prepared statement of a connection, as each database does it. Values
// are bound by position, from 1.
class SqlStatement {
public:
    virtual ~SqlStatement() = default;
    virtual void Bind(int at, int64_t value) = 0;
    virtual void Bind(int at, std::string_view text) = 0;
    virtual void BindNull(int at) = 0;
    // True while there is a row to read; false when the statement is done.
    virtual bool Step() = 0;
    virtual bool IsNull(int column) const = 0;
    virtual int64_t Int(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    // The rows the statement wrote.
    virtual int Changes() const = 0;
    // Ready for the next use, the values unbound.
    virtual void Reset() = 0;

    bool inUse = false;
};

// A prepared statement in use: values are bound by position (from 1), never
// written into the SQL. It is reset when it goes out of scope, ready for the
// next use.
class SqlQuery {
public:
    explicit SqlQuery(SqlStatement& statement);
    ~SqlQuery();
    SqlQuery(const SqlQuery&) = delete;
    SqlQuery& operator=(const SqlQuery&) = delete;

    SqlQuery& Bind(int at, int64_t value);
    SqlQuery& Bind(int at, std::string_view text);
    SqlQuery& Bind(int at, const std::optional<int64_t>& value);

    bool Step() { return statement_.Step(); }
    // Runs a statement that gives no rows.
    void Run();
    int Changes() const { return statement_.Changes(); }

    int64_t Int(int column) const { return statement_.Int(column); }
    std::string Text(int column) const { return statement_.Text(column); }
    std::optional<int64_t> OptionalInt(int column) const;
    std::optional<std::string> OptionalText(int column) const;

private:
    SqlStatement& statement_;
};

// One connection to a database, its statements prepared once and kept by the
// address of their text. Every failure is a StorageError with the database's
// own message. Statements are written as SQLite reads them (?1 for the first
// value); another database translates them as it prepares them.
class SqlDatabase {
public:
    virtual ~SqlDatabase();

    // One statement may be in use once at a time: a second use while the
    // first still reads its rows would overwrite them, so it is refused.
    SqlQuery Query(Sql sql);
    // For SQL without values: transactions, settings.
    virtual void Execute(Sql sql) = 0;
    // A statement made of the schema's own names at run time (the copy from
    // one database into another), prepared for this use only. Values are
    // still bound, never written into the text.
    std::unique_ptr<SqlStatement> PrepareOnce(const std::string& sql) {
        return Prepare(sql.c_str());
    }
    // Several statements of the schema, as SQLite spells them.
    virtual void ExecuteSchema(std::string_view script) = 0;

    // A transaction that writes; the database waits for other writers.
    virtual void BeginWriting() = 0;
    // Inside a transaction that writes: waits until no other transaction
    // that took a turn under this name, on any connection, is open.
    virtual void TakeTurn(const std::string& name) = 0;

    // The schema's number, 0 for an empty database; during a transaction.
    virtual int64_t SchemaVersion() = 0;
    virtual void SetSchemaVersion(int64_t version) = 0;

protected:
    virtual std::unique_ptr<SqlStatement> Prepare(const char* sql) = 0;
    // Before the connection closes, which its statements must not outlive.
    void ForgetStatements() { statements_.clear(); }

private:
    std::map<const char*, std::unique_ptr<SqlStatement>> statements_;
};

// Begun at once for writing; rolled back unless Commit was called.
class SqlTransaction {
public:
    explicit SqlTransaction(SqlDatabase& db);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;
    void Commit();

private:
    SqlDatabase& db_;
    bool done_ = false;
};

} // namespace tiklar
