/*
 * Copies all the tables of an SQLite database into another storage's database, as one transaction,
 * and returns each table's name with its number of rows. The tables and columns are read from the
 * source's own schema, then sorted so that rows arrive after the rows they refer to. The target
 * must already have the same tables, all empty, and must be PostgreSQL, whose sequence functions
 * are used after the copy.
 */
#include "SqliteImport.h"

#include <algorithm>

namespace tiklar {

namespace {

// A name of the schema, checked before it goes into a statement's text.
std::string Name(const std::string& name) {
    // Table and column names cannot be bound as values, so they become part of the text. Capitals
    // are refused too; the quotes added below let a name that is an SQL keyword pass.
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
    });
    if (!plain)
        throw StorageError("в файле есть таблица или столбец с необычным именем: " + name);
    return '"' + name + '"';
}

// The order of the columns matters: it gives the column list, the placeholders and the index each
// value is read by.
struct Table {
    std::string name;
    std::vector<std::string> columns;
    std::vector<std::string> references; // the tables its foreign keys name
};

// Every table after those its rows refer to: a column added by a later step
// may refer to a table made after its own.
std::vector<Table> InReferenceOrder(std::vector<Table> tables) {
    std::vector<Table> ordered;
    while (!tables.empty()) {
        // Takes the first table that waits for no other still in the list. With a referring to b,
        // listed as a, b, the first round passes over a and takes b, the second takes a. A table's
        // reference to itself does not hold it back.
        const auto ready = std::find_if(tables.begin(), tables.end(), [&](const Table& table) {
            return std::all_of(
                table.references.begin(), table.references.end(), [&](const std::string& name) {
                    return name == table.name ||
                           std::none_of(tables.begin(), tables.end(),
                                        [&](const Table& other) { return other.name == name; });
                });
        });
        // Tables remain but each waits for another, so no order exists.
        if (ready == tables.end())
            throw StorageError("в файле таблицы ссылаются друг на друга по кругу");
        ordered.push_back(std::move(*ready));
        tables.erase(ready);
    }
    return ordered;
}

// In the order they were made, as far as their references allow.
std::vector<Table> TablesOf(SqlDatabase& db) {
    std::vector<Table> tables;
    {
        SqlQuery q = db.Query("SELECT name FROM sqlite_master WHERE type = 'table' "
                              "AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
        while (q.Step())
            tables.push_back({q.Text(0), {}, {}});
    }
    for (Table& table : tables) {
        SqlQuery q = db.Query("SELECT name FROM pragma_table_info(?1) ORDER BY cid");
        q.Bind(1, table.name);
        while (q.Step())
            table.columns.push_back(q.Text(0));
        // Two foreign keys to the same table give one name.
        SqlQuery r = db.Query("SELECT DISTINCT \"table\" FROM pragma_foreign_key_list(?1)");
        r.Bind(1, table.name);
        while (r.Step())
            table.references.push_back(r.Text(0));
    }
    return InReferenceOrder(std::move(tables));
}

} // namespace

std::vector<std::pair<std::string, int64_t>> ImportSqlite(SqliteStorage& from, SqlStorage& into) {
    return from.Connections().Run([&](SqlDatabase& source) {
        const std::vector<Table> tables = TablesOf(source);
        return into.Connections().Run([&](SqlDatabase& target) {
            // Made inside the call, so that a repeated call starts with an empty list.
            std::vector<std::pair<std::string, int64_t>> copied;
            SqlTransaction transaction(target);
            for (const Table& table : tables) {
                std::string columns, values;
                // For columns id and name this gives "id", "name" and ?1, ?2.
                for (std::size_t at = 0; at < table.columns.size(); ++at) {
                    columns += (at ? ", " : "") + Name(table.columns[at]);
                    values += (at ? ", ?" : "?") + std::to_string(at + 1);
                }
                {
                    // Checked before this table's first insert; a throw here skips the Commit for
                    // the tables already copied too. PrepareOnce is used because an Sql accepts
                    // only text fixed at build time.
                    const auto taken =
                        target.PrepareOnce("SELECT count(*) FROM " + Name(table.name));
                    SqlQuery q(*taken);
                    if (q.Step() && q.Int(0) > 0)
                        throw StorageError("в базе уже есть данные (таблица " + table.name +
                                           "): переносить можно только в пустую базу");
                }
                const auto read =
                    source.PrepareOnce("SELECT " + columns + " FROM " + Name(table.name));
                const auto write = target.PrepareOnce("INSERT INTO " + Name(table.name) + " (" +
                                                      columns + ") VALUES (" + values + ")");
                int64_t rows = 0;
                SqlQuery q(*read);
                while (q.Step()) {
                    SqlQuery insert(*write);
                    for (std::size_t at = 0; at < table.columns.size(); ++at) {
                        const int column = static_cast<int>(at);
                        // Numbers travel as text as well; only NULL takes the other branch.
                        // Columns are read from 0 but placeholders count from 1, hence the + 1.
                        if (const std::optional<std::string> value = q.OptionalText(column))
                            insert.Bind(column + 1, *value);
                        else
                            insert.Bind(column + 1, std::optional<int64_t>());
                    }
                    insert.Run();
                    ++rows;
                }
                copied.emplace_back(table.name, rows);
                // Row ids given by the database go on after the copied ones.
                if (std::find(table.columns.begin(), table.columns.end(), "id") !=
                    table.columns.end()) {
                    // Inserting explicit ids does not move the sequence, so without this a later
                    // insert could be given an id already copied. The false makes the next id
                    // exactly the number set: 42 when the highest is 41, 1 when the table is
                    // empty.
                    const auto next =
                        target.PrepareOnce("SELECT setval(pg_get_serial_sequence(?1, 'id'), "
                                           "coalesce(max(id), 0) + 1, false) FROM " +
                                           Name(table.name));
                    SqlQuery q(*next);
                    q.Bind(1, table.name).Run();
                }
            }
            transaction.Commit();
            return copied;
        });
    });
}

} // namespace tiklar
