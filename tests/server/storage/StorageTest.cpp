#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

#include "ClassServerHarness.h"
#include "SqliteDatabase.h"

namespace {

using tiklar::testing::TemporaryFolder;

int UserVersion(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
    sqlite3_step(statement);
    const int version = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return version;
}

// The schema is numbered; a file from a newer program is left alone.
TEST(ServerStorage, SchemaIsNumberedAndANewerOneIsRefused) {
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/class.sqlite3";
    {
        tiklar::SqliteStorage storage(path);
        storage.SetPasswordHash("hash");
    }
    EXPECT_EQ(UserVersion(path), tiklar::SqlStorage::CurrentSchema());
    {
        tiklar::SqliteStorage again(path);
        EXPECT_EQ(again.PasswordHash(), "hash");
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_THROW(tiklar::SqliteStorage newer(path), tiklar::StorageError);
}

constexpr char kEveryNumber[] = "SELECT x FROM numbers ORDER BY x";

// A statement still reading its rows cannot be taken again: the second use
// would start it over under the first one's feet.
TEST(ServerStorage, AStatementInUseIsNotTakenTwice) {
    TemporaryFolder folder;
    tiklar::SqliteDatabase db(folder.Path() + "/numbers.sqlite3");
    db.ExecuteSchema("CREATE TABLE numbers (x INTEGER); INSERT INTO numbers VALUES (1), (2);");
    {
        tiklar::SqlQuery outer = db.Query(kEveryNumber);
        ASSERT_TRUE(outer.Step());
        EXPECT_THROW(db.Query(kEveryNumber), std::logic_error);
        ASSERT_TRUE(outer.Step());
        EXPECT_EQ(outer.Int(0), 2);
    }
    tiklar::SqlQuery again = db.Query(kEveryNumber);
    ASSERT_TRUE(again.Step());
    EXPECT_EQ(again.Int(0), 1);
}

// A folder of the first schema, whose two students only look alike, opens
// with both kept; the first is found under either spelling of the name.
TEST(ServerStorage, FirstSchemaIsBroughtUpToDateWithItsStudentsKept) {
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/class.sqlite3";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, R"(
        CREATE TABLE teacher (id INTEGER PRIMARY KEY, password_hash TEXT NOT NULL);
        CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, last_seen INTEGER NOT NULL);
        CREATE TABLE login_failures (address TEXT NOT NULL, time INTEGER NOT NULL);
        CREATE TABLE works (id INTEGER PRIMARY KEY, title TEXT NOT NULL, code TEXT NOT NULL UNIQUE,
          mode TEXT NOT NULL, task_count INTEGER NOT NULL, lang INTEGER NOT NULL,
          time_limit INTEGER, closed INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL);
        CREATE TABLE attempts (id INTEGER PRIMARY KEY, work_id INTEGER NOT NULL,
          token_hash TEXT NOT NULL UNIQUE, surname TEXT NOT NULL, name TEXT NOT NULL,
          class TEXT NOT NULL, lang INTEGER NOT NULL, seed TEXT NOT NULL,
          started INTEGER NOT NULL, finished INTEGER, UNIQUE (work_id, surname, name, class));
        CREATE TABLE tasks (attempt_id INTEGER NOT NULL, number INTEGER NOT NULL,
          text TEXT NOT NULL, listing_rows INTEGER NOT NULL, expected TEXT NOT NULL,
          explanation TEXT NOT NULL, PRIMARY KEY (attempt_id, number));
        CREATE TABLE answers (attempt_id INTEGER NOT NULL, number INTEGER NOT NULL,
          answer TEXT NOT NULL, is_right INTEGER NOT NULL, time INTEGER NOT NULL,
          PRIMARY KEY (attempt_id, number));
        CREATE TABLE join_requests (id INTEGER PRIMARY KEY, attempt_id INTEGER NOT NULL,
          token_hash TEXT NOT NULL UNIQUE, time INTEGER NOT NULL,
          state TEXT NOT NULL DEFAULT 'waiting');
        INSERT INTO works VALUES (1, 'Массивы', 'K7M2QX', 'training', 3, 0, NULL, 0, 100);
        INSERT INTO attempts VALUES (1, 1, 'a', 'Иванова', 'Мария', '9А', 0, '1', 100, NULL);
        INSERT INTO attempts VALUES (2, 1, 'b', 'Иванова', 'Мaрия', '9А', 0, '2', 101, NULL);
        PRAGMA user_version = 1;)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    tiklar::SqliteStorage storage(path);
    EXPECT_EQ(UserVersion(path), tiklar::SqlStorage::CurrentSchema());
    EXPECT_EQ(storage.FindWork(1).value().students, 2);
    for (const char* name : {"Мария", "Мaрия", "МАРИЯ"}) {
        const std::optional<tiklar::Attempt> found =
            storage.FindAttemptOf(1, {"Иванова", name, "9А"});
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->id, 1) << name;
    }
}

} // namespace
