#pragma once

#include <string>

#include "SqlDatabase.h"

struct sqlite3;

namespace tiklar {

// One connection to an SQLite file.
class SqliteDatabase final : public SqlDatabase {
public:
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase() override;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    void Execute(Sql sql) override;
    void ExecuteSchema(std::string_view script) override;
    void BeginWriting() override;
    // A writing transaction holds the whole file: every one takes its turn.
    void TakeTurn(const std::string&) override {}
    // Kept as PRAGMA user_version.
    int64_t SchemaVersion() override;
    void SetSchemaVersion(int64_t version) override;

    [[noreturn]] void Fail(std::string_view what) const;

protected:
    std::unique_ptr<SqlStatement> Prepare(const char* sql) override;

private:
    void Run(const char* sql);

    sqlite3* db_ = nullptr;
};

} // namespace tiklar
