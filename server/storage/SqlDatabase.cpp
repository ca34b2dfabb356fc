/*
 * Lends out prepared statements and brackets writes in a transaction. Query prepares a text on its
 * first use and keeps it; the SqlQuery it returns marks the statement as taken until its
 * destructor resets it. SqlTransaction begins on construction and ends by Commit or, failing that,
 * by a rollback in its destructor.
 */
#include "SqlDatabase.h"

#include <stdexcept>

namespace tiklar {

SqlQuery::SqlQuery(SqlStatement& statement) : statement_(statement) {
    statement_.inUse = true;
}

SqlQuery::~SqlQuery() {
    statement_.Reset();
    statement_.inUse = false;
}

SqlQuery& SqlQuery::Bind(int at, int64_t value) {
    statement_.Bind(at, value);
    return *this;
}

SqlQuery& SqlQuery::Bind(int at, std::string_view text) {
    statement_.Bind(at, text);
    return *this;
}

SqlQuery& SqlQuery::Bind(int at, const std::optional<int64_t>& value) {
    if (value)
        statement_.Bind(at, *value);
    else
        statement_.BindNull(at);
    return *this;
}

void SqlQuery::Run() {
    while (Step()) {
    }
}

std::optional<int64_t> SqlQuery::OptionalInt(int column) const {
    if (statement_.IsNull(column))
        return std::nullopt;
    return Int(column);
}

std::optional<std::string> SqlQuery::OptionalText(int column) const {
    if (statement_.IsNull(column))
        return std::nullopt;
    return Text(column);
}

SqlDatabase::~SqlDatabase() = default;

SqlQuery SqlDatabase::Query(Sql sql) {
    // The first lookup leaves an empty slot, so a Prepare that throws is simply tried again at the
    // next Query.
    std::unique_ptr<SqlStatement>& statement = statements_[sql.Text()];
    if (!statement) {
        statement = Prepare(sql.Text());
    } else if (statement->inUse) {
        throw std::logic_error(std::string("statement used twice at once: ") + sql.Text());
    }
    return SqlQuery(*statement);
}

SqlTransaction::SqlTransaction(SqlDatabase& db) : db_(db) {
    db_.BeginWriting();
}

SqlTransaction::~SqlTransaction() {
    if (!done_) {
        try {
            db_.Execute("ROLLBACK");
        } catch (const StorageError&) {
            // A failed statement may have rolled the transaction back already.
        }
    }
}

void SqlTransaction::Commit() {
    db_.Execute("COMMIT");
    // Set only after COMMIT has succeeded: when it throws, the destructor still tries to roll
    // back.
    done_ = true;
}

} // namespace tiklar
