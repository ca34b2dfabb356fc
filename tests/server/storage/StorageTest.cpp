/*
 * Tests that stored data survives being closed, reopened and upgraded to a newer schema, and that
 * a prepared statement cannot be shared by two readers. The upgrade tests write tables and rows of
 * an older schema by hand, close that connection, then open the same place through the storage
 * class, whose opening brings the schema up to date. What the storage then returns is compared
 * with the rows written. Inner blocks end one connection or query before the next begins, so their
 * braces matter. The first three tests use SQLite files in a temporary folder; the last runs on
 * PostgreSQL or SQLite, as the harness says.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

#include "ClassServerHarness.h"
#include "PostgresDatabase.h"
#include "SqliteDatabase.h"

namespace {

using tiklar::testing::TemporaryFolder;

// Reads the schema number through a plain SQLite connection of its own, so the check does not rely
// on the storage class being tested. A path with no file yields 0, since sqlite3_open creates an
// empty database there.
int UserVersion(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
    sqlite3_step(statement);
    // Copied out before the finalize below, as a statement's columns cannot be read after it.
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
        // Opening a file that already has the current number must keep its data: the hash written
        // by the first storage is read back by a second one.
        tiklar::SqliteStorage again(path);
        EXPECT_EQ(again.PasswordHash(), "hash");
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The number 7 stands for a newer program only while CurrentSchema() is below it; raise it
    // here before the schema gets that far.
    sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_THROW(tiklar::SqliteStorage newer(path), tiklar::StorageError);
}

// Both uses must pass the same text, as the test is about one statement asked for twice. The
// ordering fixes the rows as 1, then 2, so a value tells how far the reading has got.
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
        // The refused call must not have disturbed the outer query: its second step gives 2, where
        // a restarted statement would give 1 again.
        ASSERT_TRUE(outer.Step());
        EXPECT_EQ(outer.Int(0), 2);
    }
    // The outer query ended with its block, so the same text may be taken again, and it starts
    // from row 1 rather than after the 2 read last.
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
    // These tables are the upgrade's input and must not follow later schema changes. The two first
    // names differ in one letter, a Cyrillic а against a Latin a, so the UNIQUE constraint accepts
    // both rows; retyping them alike would make the second insert fail.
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
    // The second spelling is exactly the one stored in attempt 2, yet attempt 1 is expected for it
    // as well; the third adds a difference of case.
    for (const char* name : {"Мария", "Мaрия", "МАРИЯ"}) {
        const std::optional<tiklar::Attempt> found =
            storage.FindAttemptOf(1, {"Иванова", name, "9А"});
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->id, 1) << name;
    }
}

} // namespace

namespace {

// A school's data of the schema before the roster, written as that program
// wrote it: every row is kept by the step, and every attempt gets its
// roster's student, one per spelling, one class per folded class name.
TEST(ServerStorage, RosterStepKeepsEveryRowOfASchoolsData) {
    TemporaryFolder folder;
    const std::string place = tiklar::testing::NewTestData(folder.Path());
    // Each table here needs its count in the map expected below, as the two maps are compared
    // whole.
    const char* const tables[] = {"works",         "attempts", "tasks",       "answers",
                                  "join_requests", "sessions", "limit_events"};
    {
        std::unique_ptr<tiklar::SqlDatabase> db;
        if (tiklar::testing::TestingOnPostgres())
            db = std::make_unique<tiklar::PostgresDatabase>(place);
        else
            db = std::make_unique<tiklar::SqliteDatabase>(place);
        tiklar::SqlTransaction transaction(*db);
        // Stops at schema 4, whatever the current one is, because the inserts below name the
        // columns of that schema.
        tiklar::SqlStorage::StepSchema(*db, db->SchemaVersion(), 4);
        db->ExecuteSchema(R"(
            INSERT INTO sessions VALUES ('s', 100);
            INSERT INTO limit_events VALUES ('join', '1 10.0.0.1', 100);
            INSERT INTO works (id, title, code, mode, task_count, lang, time_limit, closed,
              created, closed_at, results_shown, archived, version)
              VALUES (1, 'Первая', 'K7M2QX', 'training', 2, 0, NULL, 1, 100, 200, 1, 0, 7),
                     (2, 'Вторая', 'K7M2QY', 'test', 1, -1, 40, 0, 300, NULL, 0, 0, 3);
            INSERT INTO attempts (id, work_id, token_hash, surname, name, class, lang, seed,
              started, finished, student_key)
              VALUES (1, 1, 'a', 'Иванова', 'Мария', '9А', 0, '1', 100, 150, 'k1'),
                     (2, 1, 'b', 'Петров', 'Пётр', '9А', 0, '2', 101, NULL, 'k2'),
                     (3, 2, 'c', 'ИВАНОВА', 'мария', '9а', 1, '3', 301, NULL, 'k3'),
                     (4, 2, 'd', 'Иванова', 'Мария', '9Б', 2, '4', 302, NULL, 'k4');
            INSERT INTO tasks (attempt_id, number, text, listing_rows, expected, explanation,
              kind, variant, action)
              VALUES (1, 1, 't', 3, ' 5', 'e', 1, 0, 1), (1, 2, 't', 3, ' 6', 'e', 2, 1, 0),
                     (2, 1, 't', 3, ' 7', 'e', 1, 0, 1), (2, 2, 't', 3, ' 8', 'e', 6, 6, 0),
                     (3, 1, 't', 3, ' 9', 'e', 3, 0, 2), (4, 1, 't', 3, ' 1', 'e', 3, 0, 2);
            INSERT INTO answers (attempt_id, number, answer, is_right, time, diagnosis,
              diagnosis_text)
              VALUES (1, 1, ' 5', 1, 110, '', ''), (1, 2, ' 3', 0, 120, 'no-exchange', 'x'),
                     (3, 1, ' 9', 1, 310, '', '');
            INSERT INTO join_requests (id, attempt_id, token_hash, time, state, browser)
              VALUES (1, 2, 'r', 130, 'waiting', 'Firefox, Linux');)");
        transaction.Commit();
    }
    const std::unique_ptr<tiklar::SqlStorage> storage = tiklar::testing::OpenTestData(place);
    EXPECT_EQ(storage->SchemaVersion(), tiklar::SqlStorage::CurrentSchema());
    const std::map<std::string, int64_t> rows =
        storage->Connections().Run([&](tiklar::SqlDatabase& db) {
            std::map<std::string, int64_t> counted;
            for (const char* table : tables) {
                const auto count = db.PrepareOnce(std::string("SELECT count(*) FROM ") + table);
                tiklar::SqlQuery q(*count);
                // A count always gives a row, even 0 for an empty table, so -1 can only mean that
                // the step gave none.
                counted[table] = q.Step() ? q.Int(0) : -1;
            }
            return counted;
        });
    EXPECT_EQ(rows, (std::map<std::string, int64_t>{{"works", 2},
                                                    {"attempts", 4},
                                                    {"tasks", 6},
                                                    {"answers", 3},
                                                    {"join_requests", 1},
                                                    {"sessions", 1},
                                                    {"limit_events", 1}}));
    const std::optional<tiklar::Work> first = storage->FindWork(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->version, 7);
    EXPECT_TRUE(first->resultsShown);
    EXPECT_FALSE(first->due);
    EXPECT_EQ(storage->WorkAnswers(1).at(0).answers.at(1).diagnosis,
              std::vector<std::string>{"no-exchange"});

    std::string classes;
    for (const tiklar::SchoolClass& one : storage->Classes())
        classes +=
            one.name + ' ' + std::to_string(one.students) + ' ' + std::to_string(one.works) + ';';
    // Each entry is name, students, works. Attempts 1, 2 and 3 fall in 9А: 1 and 3 are one student
    // written in different case, 2 is another, and they cover works 1 and 2, hence "2 2". Attempt
    // 4 alone makes 9Б "1 1".
    EXPECT_EQ(classes, "9А 2 2;9Б 1 1;");
    // The names differ from the stored ones in case, and the class is typed with a Latin A.
    const std::optional<int64_t> mary = storage->StudentOfName({"иванова", "МАРИЯ", "9A"});
    ASSERT_TRUE(mary);
    const std::optional<tiklar::StudentJournalData> journal = storage->StudentJournal(*mary);
    ASSERT_TRUE(journal);
    // Attempt 4 has the same name but belongs to 9Б, so it stays out of this journal.
    ASSERT_EQ(journal->attempts.size(), 2u);
    EXPECT_EQ(journal->attempts[0].attempt.id, 1);
    EXPECT_EQ(journal->attempts[1].attempt.id, 3);
    // A join after the step finds her attempt under any of her spellings.
    const std::optional<tiklar::Attempt> again =
        storage->FindAttemptOf(2, {"Иванова", "Мария", "9а"});
    ASSERT_TRUE(again);
    // Work 2 also holds attempt 4 under this very name, so getting 3 shows that the class decides
    // between them.
    EXPECT_EQ(again->id, 3);
}

} // namespace
