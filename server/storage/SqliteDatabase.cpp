/*
 * Carries the storage's statements to one SQLite connection through the sqlite3 C API. Statements
 * with results go through Prepare, whose wrapper is bound, stepped until it returns false, then
 * reset for another use; text run for its effect alone goes through Run. Most failures become a
 * StorageError with the connection's own message, so that message is read before another call can
 * replace it.
 */
#include "SqliteDatabase.h"

#include <sqlite3.h>

namespace tiklar {

namespace {

// Owns the prepared statement but only borrows the connection, so it must be destroyed before the
// connection closes.
class SqliteStatement final : public SqlStatement {
public:
    SqliteStatement(SqliteDatabase& db, sqlite3* handle, sqlite3_stmt* statement)
        : db_(db), handle_(handle), statement_(statement) {}
    ~SqliteStatement() override { sqlite3_finalize(statement_); }

    void Bind(int at, int64_t value) override {
        if (sqlite3_bind_int64(statement_, at, value) != SQLITE_OK)
            db_.Fail("bind");
    }
    void Bind(int at, std::string_view text) override {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may be gone by the
        // time of Step.
        if (sqlite3_bind_text(statement_, at, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            db_.Fail("bind");
    }
    void BindNull(int at) override {
        if (sqlite3_bind_null(statement_, at) != SQLITE_OK)
            db_.Fail("bind");
    }
    bool Step() override {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW)
            return true;
        if (result == SQLITE_DONE) {
            // The count belongs to the connection, not the statement: it is taken at once, before
            // another write there replaces it. After a SELECT it means nothing.
            changes_ = sqlite3_changes(handle_);
            return false;
        }
        db_.Fail(sqlite3_sql(statement_));
    }
    bool IsNull(int column) const override {
        return sqlite3_column_type(statement_, column) == SQLITE_NULL;
    }
    int64_t Int(int column) const override { return sqlite3_column_int64(statement_, column); }
    std::string Text(int column) const override {
        // The text is asked for before its size, since the call may convert the value. NULL comes
        // back as an empty string; IsNull tells the two apart.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        const int size = sqlite3_column_bytes(statement_, column);
        return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
    }
    int Changes() const override { return changes_; }
    void Reset() override {
        sqlite3_reset(statement_);
        // sqlite3_reset alone keeps the old values bound.
        sqlite3_clear_bindings(statement_);
        changes_ = 0;
    }

private:
    SqliteDatabase& db_;
    sqlite3* handle_;
    sqlite3_stmt* statement_;
    int changes_ = 0;
};

} // namespace

SqliteDatabase::SqliteDatabase(const std::string& path) {
    const int result =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        // The message lives in the handle, so it is copied before the close.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(result);
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError(path + ": " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // Write-ahead log with full synchronisation: a committed transaction
    // survives a power cut.
    Execute("PRAGMA journal_mode = WAL");
    Execute("PRAGMA synchronous = FULL");
    // SQLite keeps this setting per connection, so each one must turn it on.
    Execute("PRAGMA foreign_keys = ON");
    Execute("PRAGMA busy_timeout = 5000");
}

SqliteDatabase::~SqliteDatabase() {
    // The statements are finalised before the connection closes.
    ForgetStatements();
    // With a statement still unfinalised this would refuse and leave the connection open.
    sqlite3_close(db_);
}

void SqliteDatabase::Run(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw StorageError(message);
    }
}

void SqliteDatabase::Execute(Sql sql) {
    Run(sql.Text());
}

void SqliteDatabase::ExecuteSchema(std::string_view script) {
    Run(std::string(script).c_str());
}

void SqliteDatabase::BeginWriting() {
    // Takes the write lock at the start: a transaction that reads first and asks for the lock
    // later can be refused without any waiting.
    Execute("BEGIN IMMEDIATE");
}

int64_t SqliteDatabase::SchemaVersion() {
    SqlQuery q = Query("PRAGMA user_version");
    return q.Step() ? q.Int(0) : 0;
}

void SqliteDatabase::SetSchemaVersion(int64_t version) {
    // PRAGMA takes no bound values; the number is the program's own.
    Run(("PRAGMA user_version = " + std::to_string(version)).c_str());
}

std::unique_ptr<SqlStatement> SqliteDatabase::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK)
        Fail(sql);
    return std::make_unique<SqliteStatement>(*this, db_, statement);
}

void SqliteDatabase::Fail(std::string_view what) const {
    throw StorageError(std::string(sqlite3_errmsg(db_)) + " (" + std::string(what) + ")");
}

} // namespace tiklar
