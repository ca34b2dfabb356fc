#pragma once

#include <string>

#include "SqlDatabase.h"

struct pg_conn;

namespace tiklar {

// One connection to a PostgreSQL database, given by a URL such as
// postgresql://tiklar@db.school.example/tiklar. Statements written for SQLite
// are translated as they are prepared (?1 becomes $1), the schema's types
// likewise (INTEGER becomes BIGINT, a row id an identity column). The schema's
// number is kept in the table schema_version, and migrations of several
// servers at once take turns under an advisory lock.
class PostgresDatabase final : public SqlDatabase {
public:
    // password: used over any the URL names; empty: the URL's, or none.
    explicit PostgresDatabase(const std::string& url, const std::string& password = "");
    ~PostgresDatabase() override;
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    void Execute(Sql sql) override;
    void ExecuteSchema(std::string_view script) override;
    void BeginWriting() override;
    void TakeTurn(const std::string& name) override;
    int64_t SchemaVersion() override;
    void SetSchemaVersion(int64_t version) override;

    // Throws LostConnection when the connection is gone, else StorageError.
    [[noreturn]] void Fail(const std::string& what) const;

protected:
    std::unique_ptr<SqlStatement> Prepare(const char* sql) override;

private:
    void Run(const std::string& sql);

    pg_conn* connection_ = nullptr;
    int statements_ = 0;
};

// The statement as PostgreSQL reads it: ?N becomes $N outside quotes, and a
// row's own address, rowid, its ctid.
std::string PostgresStatementText(std::string_view sqlite);
// The schema as PostgreSQL reads it.
std::string PostgresSchemaText(std::string_view sqlite);

} // namespace tiklar
