/*
 * Keeps the teacher's password and sessions, the works, the students' attempts with their tasks
 * and answers, and the rate limits' events in a SQL database. Migrate brings the tables to the
 * current schema and has to run before the calls that use them. Reads run on a pooled connection,
 * and changes go through Write or, for answers, straight to group_. The rules about duplicates and
 * states sit mostly in the statements' own conditions, so each change learns from Changes or
 * RETURNING whether it took effect. Changes to a work or to its attempts also raise works.version,
 * so that a reader holding an older number can tell.
 */
#include "SqlStorage.h"
#include "SqlRows.h"

#include <array>
#include <cassert>
#include <map>
#include <new>
#include <set>
#include <utility>

#include "StudentName.h"
#include <memory>

namespace tiklar {

using namespace sqlrows;

namespace {

// Each step brings the schema from version = its index to index + 1. Steps
// are only ever added at the end: a database of an older version is brought
// up to date on the next start, and nothing in it is lost. They are written
// as SQLite reads them; another database translates the types.
constexpr std::array kMigrations = {
    R"(CREATE TABLE teacher (
         id INTEGER PRIMARY KEY CHECK (id = 1),
         password_hash TEXT NOT NULL);
       CREATE TABLE sessions (
         token_hash TEXT PRIMARY KEY,
         last_seen INTEGER NOT NULL);
       CREATE TABLE login_failures (
         address TEXT NOT NULL,
         time INTEGER NOT NULL);
       CREATE INDEX login_failures_by_address ON login_failures (address, time);
       CREATE TABLE works (
         id INTEGER PRIMARY KEY,
         title TEXT NOT NULL,
         code TEXT NOT NULL UNIQUE,
         mode TEXT NOT NULL CHECK (mode IN ('training', 'test')),
         task_count INTEGER NOT NULL,
         lang INTEGER NOT NULL,
         time_limit INTEGER,
         closed INTEGER NOT NULL DEFAULT 0,
         created INTEGER NOT NULL);
       CREATE TABLE attempts (
         id INTEGER PRIMARY KEY,
         work_id INTEGER NOT NULL REFERENCES works (id),
         token_hash TEXT NOT NULL UNIQUE,
         surname TEXT NOT NULL,
         name TEXT NOT NULL,
         class TEXT NOT NULL,
         lang INTEGER NOT NULL,
         seed TEXT NOT NULL,
         started INTEGER NOT NULL,
         finished INTEGER,
         UNIQUE (work_id, surname, name, class));
       CREATE TABLE tasks (
         attempt_id INTEGER NOT NULL REFERENCES attempts (id),
         number INTEGER NOT NULL,
         text TEXT NOT NULL,
         listing_rows INTEGER NOT NULL,
         expected TEXT NOT NULL,
         explanation TEXT NOT NULL,
         PRIMARY KEY (attempt_id, number));
       CREATE TABLE answers (
         attempt_id INTEGER NOT NULL,
         number INTEGER NOT NULL,
         answer TEXT NOT NULL,
         is_right INTEGER NOT NULL,
         time INTEGER NOT NULL,
         PRIMARY KEY (attempt_id, number),
         FOREIGN KEY (attempt_id, number) REFERENCES tasks (attempt_id, number));
       CREATE TABLE join_requests (
         id INTEGER PRIMARY KEY,
         attempt_id INTEGER NOT NULL REFERENCES attempts (id),
         token_hash TEXT NOT NULL UNIQUE,
         time INTEGER NOT NULL,
         state TEXT NOT NULL DEFAULT 'waiting'
           CHECK (state IN ('waiting', 'allowed', 'denied', 'done')));
       CREATE INDEX join_requests_by_attempt ON join_requests (attempt_id, state);)",
    // A work's results shown to the students at the teacher's word, the time
    // of its close, the archive; which fragment each task shows.
    R"(ALTER TABLE works ADD COLUMN closed_at INTEGER;
       ALTER TABLE works ADD COLUMN results_shown INTEGER NOT NULL DEFAULT 0;
       ALTER TABLE works ADD COLUMN archived INTEGER NOT NULL DEFAULT 0;
       ALTER TABLE tasks ADD COLUMN kind INTEGER NOT NULL DEFAULT 0;
       ALTER TABLE tasks ADD COLUMN variant INTEGER NOT NULL DEFAULT 0;
       ALTER TABLE tasks ADD COLUMN action INTEGER NOT NULL DEFAULT 0;)",
    // The rate limits' events in one table; the students compared by a key
    // (filled in by FillStudentKeys); the table's version; the browser that
    // asked to continue, and the token that an attempt moved away from.
    R"(CREATE TABLE limit_events (
         kind TEXT NOT NULL,
         subject TEXT NOT NULL,
         time INTEGER NOT NULL);
       CREATE INDEX limit_events_by_subject ON limit_events (kind, subject, time);
       DROP TABLE login_failures;
       ALTER TABLE attempts ADD COLUMN student_key TEXT;
       CREATE UNIQUE INDEX attempts_by_student ON attempts (work_id, student_key);
       ALTER TABLE works ADD COLUMN version INTEGER NOT NULL DEFAULT 0;
       ALTER TABLE join_requests ADD COLUMN browser TEXT NOT NULL DEFAULT '';
       ALTER TABLE join_requests ADD COLUMN moved_token_hash TEXT;
       CREATE INDEX join_requests_by_moved_token ON join_requests (moved_token_hash);)",
    // The misreadings that give a wrong answer: their codes, one space apart,
    // and the lines the student is shown.
    R"(ALTER TABLE answers ADD COLUMN diagnosis TEXT NOT NULL DEFAULT '';
       ALTER TABLE answers ADD COLUMN diagnosis_text TEXT NOT NULL DEFAULT '';)",
    // The roster: classes by their folded name, students known across works
    // under one or more spellings (StudentKey), each attempt a student's
    // (filled in by FillRoster); a work's due date (a homework), its class,
    // whether it is aimed at each student's weak spots, and what an aimed
    // attempt was given; the misreadings each task had at stake.
    R"(CREATE TABLE classes (
         id INTEGER PRIMARY KEY,
         name TEXT NOT NULL,
         name_key TEXT NOT NULL UNIQUE);
       CREATE TABLE students (
         id INTEGER PRIMARY KEY,
         class_id INTEGER NOT NULL REFERENCES classes (id),
         surname TEXT NOT NULL,
         name TEXT NOT NULL);
       CREATE INDEX students_by_class ON students (class_id);
       CREATE TABLE student_spellings (
         spelling TEXT PRIMARY KEY,
         student_id INTEGER NOT NULL REFERENCES students (id));
       CREATE INDEX student_spellings_by_student ON student_spellings (student_id);
       ALTER TABLE attempts ADD COLUMN student_id INTEGER REFERENCES students (id);
       ALTER TABLE attempts ADD COLUMN aim TEXT NOT NULL DEFAULT '';
       CREATE INDEX attempts_by_roster_student ON attempts (student_id);
       ALTER TABLE tasks ADD COLUMN at_stake TEXT NOT NULL DEFAULT '';
       ALTER TABLE works ADD COLUMN due INTEGER;
       ALTER TABLE works ADD COLUMN class_id INTEGER REFERENCES classes (id);
       ALTER TABLE works ADD COLUMN aimed INTEGER NOT NULL DEFAULT 0;
       CREATE INDEX works_by_class ON works (class_id);)",
};

// The schema whose attempts gained the student's key.
constexpr int64_t kStudentKeySchema = 3;

// Attempts made before students were compared by their key get one; where two
// of them in a work now share a key, the later keeps a key of its own, marked
// by its id, so that nothing is lost.
void FillStudentKeys(SqlDatabase& db) {
    struct Row {
        int64_t id;
        int64_t workId;
        std::string key;
    };
    // The rows are collected first, so that the SELECT is over before the updates change the very
    // column it filters on. Going by id makes the earliest attempt the one that keeps the plain
    // key.
    std::vector<Row> rows;
    {
        SqlQuery q = db.Query("SELECT id, work_id, surname, name, class FROM attempts "
                              "WHERE student_key IS NULL ORDER BY id");
        while (q.Step())
            rows.push_back({q.Int(0), q.Int(1), StudentKey({q.Text(2), q.Text(3), q.Text(4)})});
    }
    // The unique index on (work_id, student_key) already exists by now; it allowed the NULL keys,
    // but would refuse two equal filled ones. So keys are compared within a work only: the same
    // student in two works keeps the same key in both.
    std::set<std::pair<int64_t, std::string>> taken;
    for (Row& row : rows) {
        // If attempts 12 and 15 of work 7 both fold to the key k, 12 is stored with k and 15 with
        // k, the separator and "#15". The id is unique, so a third attempt with that key gets yet
        // another ending.
        if (!taken.insert({row.workId, row.key}).second)
            row.key += "\x1f#" + std::to_string(row.id);
        db.Query("UPDATE attempts SET student_key = ?2 WHERE id = ?1")
            .Bind(1, row.id)
            .Bind(2, row.key)
            .Run();
    }
}

// The schema that brought the roster.
constexpr int64_t kRosterSchema = 5;

// Another version of the work's table; in the transaction of the change.
void BumpWorkOfAttempt(SqlDatabase& db, int64_t attemptId) {
    // The work is found through the attempt, so callers that hold only an attempt's id need not
    // look it up. An unknown attempt matches no work and changes nothing.
    db.Query("UPDATE works SET version = version + 1 "
             "WHERE id = (SELECT work_id FROM attempts WHERE id = ?1)")
        .Bind(1, attemptId)
        .Run();
}

// The names are those the CHECK on join_requests.state allows; a new state has to be added in both
// places. A name not in the map reads as Denied, so that an unknown state never lets a browser in.
JoinState StateOf(const std::string& name) {
    static const std::map<std::string, JoinState> states = {{"waiting", JoinState::Waiting},
                                                            {"allowed", JoinState::Allowed},
                                                            {"denied", JoinState::Denied},
                                                            {"done", JoinState::Done}};
    const auto found = states.find(name);
    return found == states.end() ? JoinState::Denied : found->second;
}

// Homework first, the soonest due first; then the newest works.
constexpr auto kAllWorks =
    SqlJoin("SELECT ", kWorkColumns, " FROM works w ORDER BY w.due IS NULL, w.due, w.id DESC");
// The id is the primary key and the code is UNIQUE, so this and the next statement give one row at
// most, and First loses nothing by reading a single step.
constexpr auto kWorkById = SqlJoin("SELECT ", kWorkColumns, " FROM works w WHERE w.id = ?1");
constexpr auto kWorkByCode = SqlJoin("SELECT ", kWorkColumns, " FROM works w WHERE w.code = ?1");

// token_hash is UNIQUE, so a token leads to one attempt at most. HandOverAttempt replaces the
// hash, after which the old browser's token finds nothing here.
constexpr auto kAttemptByToken =
    SqlJoin("SELECT ", kAttemptColumns, " FROM attempts WHERE token_hash = ?1");
// Under this spelling, or under another of the roster's same student.
constexpr auto kAttemptByName =
    SqlJoin("SELECT ", kAttemptColumns,
            " FROM attempts WHERE work_id = ?1 AND (student_key = ?2 OR student_id = "
            "(SELECT student_id FROM student_spellings WHERE spelling = ?2)) ORDER BY id");
// This and the next two statements are read together by ReadAttempts, so all of them take the work
// as ?1 and go by rising attempt id. A change to the order of one has to be made in the others.
constexpr auto kAttemptsOfWork =
    SqlJoin("SELECT ", kAttemptColumns, " FROM attempts WHERE work_id = ?1 ORDER BY id");
// Within an attempt the fragments follow the task numbers. Every task gives a row, answered or
// not.
constexpr char kFragmentsOfWork[] =
    "SELECT t.attempt_id, t.kind, t.variant, t.action FROM tasks t JOIN attempts a "
    "ON a.id = t.attempt_id WHERE a.work_id = ?1 ORDER BY t.attempt_id, t.number";
// The aliases differ from the statement above: here a is the answers and t the attempts. Tasks
// without an answer give no row, so the number column is what ties an answer to its task.
constexpr char kAnswersOfWork[] =
    "SELECT a.attempt_id, a.number, a.answer, a.is_right, a.time, a.diagnosis FROM answers a "
    "JOIN attempts t ON t.id = a.attempt_id WHERE t.work_id = ?1 ORDER BY a.attempt_id, a.number";

// ReadJoinRequest reads the columns in this order.
constexpr char kJoinRequestColumns[] =
    "r.id, r.attempt_id, a.surname, a.name, a.class, r.time, r.state, r.browser";

// The student's name and class come from the attempt that is asked for, not from the request,
// which stores no name of its own. Time is column 5 and state column 6, so the two must not be
// swapped in kJoinRequestColumns.
JoinRequest ReadJoinRequest(const SqlQuery& q) {
    return {q.Int(0), q.Int(1),           {q.Text(2), q.Text(3), q.Text(4)},
            q.Int(5), StateOf(q.Text(6)), q.Text(7)};
}

// Finds the request in whatever state it is, so a browser that asks again with its token also sees
// that it was denied or is done. The statement below shows only those still waiting for a
// decision, in the order they were made.
constexpr auto kJoinRequestByToken =
    SqlJoin("SELECT ", kJoinRequestColumns,
            " FROM join_requests r JOIN attempts a ON a.id = r.attempt_id WHERE r.token_hash = ?1");
constexpr auto kWaitingJoinRequests =
    SqlJoin("SELECT ", kJoinRequestColumns,
            " FROM join_requests r JOIN attempts a ON a.id = r.attempt_id "
            "WHERE a.work_id = ?1 AND r.state = 'waiting' ORDER BY r.id");

} // namespace

// The grouping decides which way Write goes: through group_ for every write, or through a
// transaction of its own on a pooled connection. SaveAnswer and QueueAnswer use group_ under
// either setting.
SqlStorage::SqlStorage(ConnectionPool::Opener open, int connections, Grouping grouping)
    : pool_(std::move(open), connections), grouping_(grouping) {}

// The count of steps is the version they lead to: with five steps the current schema is 5. A step
// added to the array raises it without any other change here.
int64_t SqlStorage::CurrentSchema() {
    return static_cast<int64_t>(kMigrations.size());
}

// The transaction is left without a commit because nothing is written in it.
int64_t SqlStorage::SchemaVersion() {
    return pool_.Run([&](SqlDatabase& db) {
        SqlTransaction transaction(db);
        return db.SchemaVersion();
    });
}

// Needs 0 <= from and to <= the number of steps; equal values do nothing. From 2 to 5 it runs the
// steps at index 2, 3 and 4, filling the student keys after the first and the roster after the
// last. Must run inside the caller's transaction, so that a schema and its version change
// together.
void SqlStorage::StepSchema(SqlDatabase& db, int64_t from, int64_t to) {
    for (int64_t step = from; step < to; ++step) {
        db.ExecuteSchema(kMigrations[static_cast<std::size_t>(step)]);
        // Rows are filled right after the step that added their columns and before the next one,
        // so a later step may count on them. At this point only the columns up to this version
        // exist, which limits what the fill functions may name.
        if (step + 1 == kStudentKeySchema)
            FillStudentKeys(db);
        if (step + 1 == kRosterSchema)
            FillRoster(db);
        // The version is written after the step and its filling, one at a time, so it names a
        // schema that is really in place.
        db.SetSchemaVersion(step + 1);
    }
}

// Returns the version found before the steps, so the caller can tell whether anything was brought
// up to date: a result equal to CurrentSchema means nothing was run. All steps share one
// transaction, committed once at the end, so a failure halfway does not leave a half-changed
// schema committed.
int64_t SqlStorage::Migrate() {
    return pool_.Run([&](SqlDatabase& db) {
        SqlTransaction transaction(db);
        const int64_t version = db.SchemaVersion();
        // Checked before any step. With a newer version the loop in StepSchema would simply do
        // nothing, and this program would go on with tables it does not know.
        if (version > CurrentSchema())
            throw NewerSchema("данные записаны более новой версией программы (схема " +
                              std::to_string(version) + ", эта программа знает схему " +
                              std::to_string(CurrentSchema()) + ")");
        StepSchema(db, version, CurrentSchema());
        transaction.Commit();
        return version;
    });
}

// Gives no value until a password has been set, which is how a first start differs from a later
// one.
std::optional<std::string> SqlStorage::PasswordHash() {
    return pool_.Run([&](SqlDatabase& db) {
        SqlQuery q = db.Query("SELECT password_hash FROM teacher WHERE id = 1");
        return First<std::string>(q, [](const SqlQuery& row) { return row.Text(0); });
    });
}

// The table holds one row at most, its id fixed at 1 by the CHECK, so the same statement serves
// the first password and a change. The sessions go in the same write, so no session is left beside
// a password it was not opened with.
void SqlStorage::SetPasswordHash(const std::string& hash) {
    Write([&](SqlDatabase& db) {
        db.Query("INSERT INTO teacher (id, password_hash) VALUES (1, ?1) "
                 "ON CONFLICT (id) DO UPDATE SET password_hash = excluded.password_hash")
            .Bind(1, hash)
            .Run();
        // A new password ends every session the old one opened.
        db.Query("DELETE FROM sessions").Run();
    });
}

// Sets the password only where there is none, and returns whether this call was the one that set
// it. Unlike SetPasswordHash it replaces nothing and leaves the sessions alone.
bool SqlStorage::SetFirstPasswordHash(const std::function<std::optional<std::string>()>& makeHash) {
    return Write([&](SqlDatabase& db) {
        // The turn is taken before the look at the table, so that two first-time setups do not
        // both find it empty and both go on to make a hash.
        db.TakeTurn("teacher password");
        SqlQuery stored = db.Query("SELECT 1 FROM teacher WHERE id = 1");
        if (stored.Step())
            return false;
        // The hash is made only once it is known to be needed, so a call that comes too late
        // returns without that work. No hash is treated as lack of memory: the exception leaves
        // before the insert.
        const std::optional<std::string> hash = makeHash();
        if (!hash)
            throw std::bad_alloc();
        SqlQuery insert = db.Query(
            "INSERT INTO teacher (id, password_hash) VALUES (1, ?1) ON CONFLICT (id) DO NOTHING");
        insert.Bind(1, *hash).Run();
        // The insert still passes over an existing row, and then no row has changed and the caller
        // gets false, just as from the check above.
        return insert.Changes() == 1;
    });
}

// Expired sessions are cleared here, at each new login, so the table does not keep them for good.
// A session last seen exactly idleLimit ago stays, the same boundary that TouchSession uses.
void SqlStorage::AddSession(const std::string& tokenHash, int64_t now, int64_t idleLimit) {
    Write([&](SqlDatabase& db) {
        db.Query("DELETE FROM sessions WHERE last_seen < ?1").Bind(1, now - idleLimit).Run();
        db.Query("INSERT INTO sessions (token_hash, last_seen) VALUES (?1, ?2)")
            .Bind(1, tokenHash)
            .Bind(2, now)
            .Run();
    });
}

bool SqlStorage::TouchSession(const std::string& tokenHash, int64_t now, int64_t idleLimit) {
    // Read outside Write, so that the usual request, which changes nothing, needs no write at all.
    const std::optional<int64_t> lastSeen = pool_.Run([&](SqlDatabase& db) {
        SqlQuery q = db.Query("SELECT last_seen FROM sessions WHERE token_hash = ?1");
        q.Bind(1, tokenHash);
        return First<int64_t>(q, [](const SqlQuery& row) { return row.Int(0); });
    });
    // An expired row is refused even though it is still in the table; AddSession removes it later.
    // With now = 10000 and idleLimit = 3600, a session last seen at 6400 is still good and one at
    // 6399 is not.
    if (!lastSeen || *lastSeen < now - idleLimit)
        return false;
    // The teacher's page asks every second; a minute's precision spares the
    // disk a write with each of those requests.
    if (*lastSeen <= now - 60)
        Write([&](SqlDatabase& db) {
            // An update and not an insert, so a session removed between the read and this write
            // does not come back. As the time is stored only when it is at least 60 seconds old,
            // last_seen may lag behind the last request by up to that much.
            db.Query("UPDATE sessions SET last_seen = ?2 WHERE token_hash = ?1")
                .Bind(1, tokenHash)
                .Bind(2, now)
                .Run();
        });
    return true;
}

// Removing a token that has no session is no error, so a repeated logout does no harm.
void SqlStorage::RemoveSession(const std::string& tokenHash) {
    Write([&](SqlDatabase& db) {
        db.Query("DELETE FROM sessions WHERE token_hash = ?1").Bind(1, tokenHash).Run();
    });
}

namespace {

// Counts the events from since on, that moment included, and gives the earliest of them. With
// events at 100, 130 and 170 and since = 130 the result is 2 and 130; with none it is 0 and 0, as
// min over no rows is NULL and coalesce turns it into 0.
RecentEvents CountedEvents(SqlDatabase& db, std::string_view kind, const std::string& key,
                           int64_t since) {
    SqlQuery q = db.Query("SELECT count(*), coalesce(min(time), 0) FROM limit_events "
                          "WHERE kind = ?1 AND subject = ?2 AND time >= ?3");
    q.Bind(1, kind).Bind(2, key).Bind(3, since);
    return q.Step() ? RecentEvents{static_cast<int>(q.Int(0)), q.Int(1)} : RecentEvents{};
}

void RecordEvent(SqlDatabase& db, std::string_view kind, const std::string& key, int64_t now,
                 int64_t forgetBefore) {
    // Clears old events of this kind for all subjects, so that those who never come back do not
    // pile up. Other kinds are left, as they may be remembered for longer. forgetBefore must not
    // be later than the since used in counting, or events that still count would be lost.
    db.Query("DELETE FROM limit_events WHERE kind = ?1 AND time < ?2")
        .Bind(1, kind)
        .Bind(2, forgetBefore)
        .Run();
    db.Query("INSERT INTO limit_events (kind, subject, time) VALUES (?1, ?2, ?3)")
        .Bind(1, kind)
        .Bind(2, key)
        .Bind(3, now)
        .Run();
}

} // namespace

// Only looks; the count may have grown by the time the caller acts on it. Where the count decides
// whether an event may happen, TakeEvent does both in one write.
RecentEvents SqlStorage::CountEvents(std::string_view kind, const std::string& key, int64_t since) {
    return pool_.Run([&](SqlDatabase& db) { return CountedEvents(db, kind, key, since); });
}

void SqlStorage::AddEvent(std::string_view kind, const std::string& key, int64_t now,
                          int64_t forgetBefore) {
    Write([&](SqlDatabase& db) { RecordEvent(db, kind, key, now, forgetBefore); });
}

// Counts and records in one step, and returns the count from before. The event was taken exactly
// when that count is below most: with most = 3, calls that find 0, 1 or 2 are recorded, and one
// that finds 3 is not. A refused call leaves no event, so asking again does not prolong the wait.
RecentEvents SqlStorage::TakeEvent(std::string_view kind, const std::string& key, int64_t now,
                                   int64_t since, int most, int64_t forgetBefore) {
    return Write([&](SqlDatabase& db) {
        // The turn comes before the count; otherwise two callers could both find 2 of 3 and both
        // record. Its name joins kind and key, so that different subjects do not share one turn.
        db.TakeTurn(std::string(kind) + ' ' + key);
        const RecentEvents before = CountedEvents(db, kind, key, since);
        if (before.count < most)
            RecordEvent(db, kind, key, now, forgetBefore);
        return before;
    });
}

// Takes back an event recorded earlier; time has to be the exact now it was recorded with. If none
// matches, nothing happens.
void SqlStorage::ReturnEvent(std::string_view kind, const std::string& key, int64_t time) {
    Write([&](SqlDatabase& db) {
        // Several events may share kind, subject and second, as nothing in the table forbids it.
        // Choosing one rowid removes a single one of them; deleting by the three values would give
        // back all.
        db.Query("DELETE FROM limit_events WHERE rowid = (SELECT rowid FROM limit_events "
                 "WHERE kind = ?1 AND subject = ?2 AND time = ?3 LIMIT 1)")
            .Bind(1, kind)
            .Bind(2, key)
            .Bind(3, time)
            .Run();
    });
}

std::optional<int64_t> SqlStorage::AddWork(const WorkDraft& draft, const std::string& code,
                                           int64_t now) {
    return Write([&](SqlDatabase& db) -> std::optional<int64_t> {
        // The draft's limit is widened to the 64-bit type that is bound. A draft without one
        // leaves the column NULL, which ReadWork reads back as no limit.
        std::optional<int64_t> limit;
        if (draft.timeLimit)
            limit = *draft.timeLimit;
        // The class must be in the roster before the work's row can refer to it, so it is found or
        // added first, in the same write. An empty name means a work for no class in particular.
        std::optional<int64_t> classId;
        if (!draft.className.empty())
            classId = ClassFor(db, draft.className);
        // A code taken already, also by another server at the same moment,
        // writes nothing.
        SqlQuery q = db.Query(
            "INSERT INTO works (title, code, mode, task_count, lang, time_limit, created, due, "
            "class_id, aimed) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
            "ON CONFLICT (code) DO NOTHING RETURNING id");
        // ModeName has to give "training" or "test", or the CHECK on the column refuses the row.
        // The columns not named here start from their defaults: open, not archived, results not
        // shown, version 0.
        q.Bind(1, draft.title)
            .Bind(2, code)
            .Bind(3, ModeName(draft.mode))
            .Bind(4, int64_t{draft.taskCount})
            .Bind(5, int64_t{draft.lang})
            .Bind(6, limit)
            .Bind(7, now)
            .Bind(8, draft.due)
            .Bind(9, classId)
            .Bind(10, int64_t{draft.aimed});
        // RETURNING gives a row only for an insert that happened, so no value means that the code
        // is taken.
        return First<int64_t>(q, [](const SqlQuery& row) { return row.Int(0); });
    });
}

// Archived works are in the list too, marked by their flag; leaving them out is up to the caller.
std::vector<Work> SqlStorage::Works() {
    return pool_.Run([&](SqlDatabase& db) {
        SqlQuery q = db.Query(kAllWorks.data());
        std::vector<Work> works;
        while (q.Step())
            works.push_back(ReadWork(q));
        return works;
    });
}

std::optional<Work> SqlStorage::FindWork(int64_t id) {
    return pool_.Run([&](SqlDatabase& db) {
        SqlQuery q = db.Query(kWorkById.data());
        q.Bind(1, id);
        return First<Work>(q, ReadWork);
    });
}

std::optional<Work> SqlStorage::FindWorkByCode(const std::string& code) {
    return pool_.Run([&](SqlDatabase& db) {
        SqlQuery q = db.Query(kWorkByCode.data());
        q.Bind(1, code);
        return First<Work>(q, ReadWork);
    });
}

// Returns false for an unknown work, and also for reopening one whose results have been shown:
// students have seen the answers by then, so it stays closed.
bool SqlStorage::SetWorkClosed(int64_t id, bool closed, int64_t now) {
    return Write([&](SqlDatabase& db) {
        if (closed) {
            // SQL works out the right-hand sides from the row as it was, so the CASE sees the old
            // closed. Closed at 100 and again at 150, a work keeps 100; reopened and closed at
            // 200, it gets 200, though reopening itself leaves the old time in place.
            SqlQuery q =
                db.Query("UPDATE works SET closed = 1, closed_at = CASE WHEN closed = 1 "
                         "THEN closed_at ELSE ?2 END, version = version + 1 WHERE id = ?1");
            q.Bind(1, id).Bind(2, now).Run();
            return q.Changes() == 1;
        }
        SqlQuery q = db.Query("UPDATE works SET closed = 0, version = version + 1 "
                              "WHERE id = ?1 AND results_shown = 0");
        q.Bind(1, id).Run();
        return q.Changes() == 1;
    });
}

// Showing the results also closes the work, in one statement, so there is no moment when answers
// are visible and still accepted. It happens once: a second call matches no row, returns false and
// leaves the version as it is.
bool SqlStorage::ShowResults(int64_t id, int64_t now) {
    return Write([&](SqlDatabase& db) {
        SqlQuery q = db.Query("UPDATE works SET results_shown = 1, closed = 1, closed_at = CASE "
                              "WHEN closed = 1 THEN closed_at ELSE ?2 END, version = version + 1 "
                              "WHERE id = ?1 AND results_shown = 0");
        q.Bind(1, id).Bind(2, now).Run();
        return q.Changes() == 1;
    });
}

bool SqlStorage::SetWorkArchived(int64_t id, bool archived) {
    return Write([&](SqlDatabase& db) {
        SqlQuery q =
            db.Query("UPDATE works SET archived = ?2, version = version + 1 WHERE id = ?1");
        q.Bind(1, id).Bind(2, int64_t{archived}).Run();
        return q.Changes() == 1;
    });
}

// Writes the attempt, its student, its tasks and the work's new version together, so nobody can
// see an attempt with only part of its tasks. No value means the insert met a row with the same
// token, key or spelling in this work, and then nothing else is written.
std::optional<int64_t> SqlStorage::AddAttempt(const AttemptStart& start,
                                              const std::string& tokenHash,
                                              const std::vector<DrawnTask>& tasks) {
    return Write([&](SqlDatabase& db) -> std::optional<int64_t> {
        std::optional<int64_t> id;
        {
            // The same name (as StudentKey compares names) joining twice at
            // once, on this server or another, gets one attempt: the second
            // insert writes nothing.
            SqlQuery q = db.Query(
                "INSERT INTO attempts (work_id, token_hash, surname, name, class, lang, seed, "
                "started, student_key, aim) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
                "ON CONFLICT DO NOTHING RETURNING id");
            // The seed goes in as decimal text, which SeedOf turns back. A seed such as
            // 18446744073709551615 fits an unsigned 64-bit number but not the signed integer
            // column.
            q.Bind(1, start.workId)
                .Bind(2, tokenHash)
                .Bind(3, start.student.surname)
                .Bind(4, start.student.name)
                .Bind(5, start.student.className)
                .Bind(6, int64_t{start.lang})
                .Bind(7, std::to_string(start.seed))
                .Bind(8, start.started)
                .Bind(9, StudentKey(start.student))
                .Bind(10, start.aim);
            id = First<int64_t>(q, [](const SqlQuery& row) { return row.Int(0); });
        }
        if (!id)
            return std::nullopt;
        // The roster is asked only after the insert has succeeded, so a refused join adds no
        // student to it.
        db.Query("UPDATE attempts SET student_id = ?2 WHERE id = ?1")
            .Bind(1, *id)
            .Bind(2, StudentFor(db, start.student))
            .Run();
        // Tasks are numbered from 1 in the order they were drawn. FindTask, the answers and the
        // order in AttemptTasks all go by this number.
        int64_t number = 0;
        for (const DrawnTask& task : tasks)
            db.Query("INSERT INTO tasks (attempt_id, number, text, listing_rows, expected, "
                     "explanation, kind, variant, action, at_stake) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")
                .Bind(1, *id)
                .Bind(2, ++number)
                .Bind(3, task.text)
                .Bind(4, int64_t{task.listingRows})
                .Bind(5, task.expected)
                .Bind(6, task.explanation)
                .Bind(7, int64_t{task.fragment.kind})
                .Bind(8, int64_t{task.fragment.variant})
                .Bind(9, int64_t{task.fragment.action})
                .Bind(10, DiagnosisColumn(task.atStake))
                .Run();
        db.Query("UPDATE works SET version = version + 1 WHERE id = ?1")
            .Bind(1, start.workId)
            .Run();
        return id;
    });
}

std::optional<Attempt> SqlStorage::FindAttempt(const std::string& tokenHash) {
    return pool_.Run([&](SqlDatabase& db) {
        SqlQuery q = db.Query(kAttemptByToken.data());
        q.Bind(1, tokenHash);
        return First<Attempt>(q, ReadAttempt);
    });
}

// The key is used twice in the statement: against the attempt's own key and against the roster's
// spellings. Where a student has several attempts in the work, the lowest id wins.
std::optional<Attempt> SqlStorage::FindAttemptOf(int64_t workId, const Student& student) {
    return pool_.Run([&](SqlDatabase& db) {
        SqlQuery q = db.Query(kAttemptByName.data());
        q.Bind(1, workId).Bind(2, StudentKey(student));
        return First<Attempt>(q, ReadAttempt);
    });
}

// Tells a browser whose attempt was handed over from one that never had any: FindAttempt finds
// nothing for either, but only the first has its old token kept with a request.
bool SqlStorage::AttemptMovedFrom(const std::string& tokenHash) {
    return pool_.Run([&](SqlDatabase& db) {
        SqlQuery q = db.Query("SELECT 1 FROM join_requests WHERE moved_token_hash = ?1");
        return q.Bind(1, tokenHash).Step();
    });
}

std::vector<AttemptTask> SqlStorage::AttemptTasks(int64_t attemptId) {
    return pool_.Run([&](SqlDatabase& db) {
        // Columns are read by position below: the three of the fragment must stay side by side
        // from 8 on, as ReadFragment takes them from its first index. The LEFT JOIN keeps tasks
        // that have no answer yet.
        SqlQuery q = db.Query(
            "SELECT t.number, t.text, t.listing_rows, t.expected, t.explanation, a.answer, "
            "a.is_right, a.time, t.kind, t.variant, t.action, a.diagnosis, a.diagnosis_text "
            "FROM tasks t LEFT JOIN answers a "
            "ON a.attempt_id = t.attempt_id AND a.number = t.number "
            "WHERE t.attempt_id = ?1 ORDER BY t.number");
        q.Bind(1, attemptId);
        std::vector<AttemptTask> tasks;
        while (q.Step()) {
            AttemptTask task;
            task.drawn = {q.Text(1), static_cast<int>(q.Int(2)), q.Text(3), q.Text(4),
                          ReadFragment(q, 8)};
            // The answer column is NOT NULL in its table, so NULL here can only come from the join
            // and means not answered. An empty answer is still an answer and is kept as given.
            if (const auto answer = q.OptionalText(5))
                task.given =
                    GivenAnswer{static_cast<int>(q.Int(0)), *answer,   q.Int(6) != 0, q.Int(7),
                                DiagnosisCodes(q.Text(11)), q.Text(12)};
            tasks.push_back(std::move(task));
        }
        return tasks;
    });
}

// Reads the task as it was drawn, without the answer given to it; at_stake is not read here
// either. No value means the attempt has no task of that number.
std::optional<DrawnTask> SqlStorage::FindTask(int64_t attemptId, int number) {
    return pool_.Run([&](SqlDatabase& db) {
        SqlQuery q = db.Query("SELECT text, listing_rows, expected, explanation, kind, variant, "
                              "action FROM tasks WHERE attempt_id = ?1 AND number = ?2");
        q.Bind(1, attemptId).Bind(2, int64_t{number});
        return First<DrawnTask>(q, [](const SqlQuery& row) {
            return DrawnTask{row.Text(0), static_cast<int>(row.Int(1)), row.Text(2), row.Text(3),
                             ReadFragment(row, 4)};
        });
    });
}

std::vector<AttemptAnswers> SqlStorage::WorkAnswers(int64_t workId) {
    return pool_.Run([&](SqlDatabase& db) {
        return ReadAttempts(db, {kAttemptsOfWork.data(), kFragmentsOfWork, kAnswersOfWork}, workId);
    });
}

namespace {

// Inside the caller's transaction.
AnswerSaving InsertAnswer(SqlDatabase& db, int64_t attemptId, const GivenAnswer& answer,
                          int64_t now) {
    // The work's row is taken first, and with it whether the work is closed
    // and the attempt finished, so that a close or a finish on this server or
    // another takes effect either before the answer (which is then refused) or
    // after it. (The table's version grows also when the answer is refused.)
    {
        SqlQuery work = db.Query("UPDATE works SET version = version + 1 WHERE id = (SELECT "
                                 "work_id FROM attempts WHERE id = ?1) RETURNING closed");
        work.Bind(1, attemptId);
        if (work.Step() && work.Int(0) != 0)
            return AnswerSaving::Closed;
    }
    {
        // Read after the work's row is taken, as the order is what settles a race with a finish.
        // An attempt that is finished in a closed work is reported as Closed, since that check
        // comes first.
        SqlQuery attempt = db.Query("SELECT finished FROM attempts WHERE id = ?1");
        attempt.Bind(1, attemptId);
        if (attempt.Step() && attempt.OptionalInt(0))
            return AnswerSaving::Finished;
    }
    SqlQuery q = db.Query("INSERT INTO answers (attempt_id, number, answer, is_right, time, "
                          "diagnosis, diagnosis_text) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) "
                          "ON CONFLICT (attempt_id, number) DO NOTHING");
    // The time stored is the now passed in, not one carried by the answer. The diagnosis codes are
    // joined into one text here, and AttemptTasks takes them apart again with DiagnosisCodes.
    q.Bind(1, attemptId)
        .Bind(2, int64_t{answer.task})
        .Bind(3, answer.answer)
        .Bind(4, int64_t{answer.right})
        .Bind(5, now)
        .Bind(6, DiagnosisColumn(answer.diagnosis))
        .Bind(7, answer.diagnosisText)
        .Run();
    // One row, or none where the task already has its answer.
    assert(q.Changes() == 0 || q.Changes() == 1);
    // The first answer stands: a repeated one, even if different, changes nothing in the row and
    // is reported as AlreadyAnswered.
    return q.Changes() == 0 ? AnswerSaving::AlreadyAnswered : AnswerSaving::Saved;
}

} // namespace

// Waits for the result, in contrast to QueueAnswer, which hands it to a callback. Both run the
// same InsertAnswer, so an answer is refused for the same reasons either way.
AnswerSaving SqlStorage::SaveAnswer(int64_t attemptId, const GivenAnswer& answer, int64_t now) {
    return group_.Run([&](SqlDatabase& db) { return InsertAnswer(db, attemptId, answer, now); });
}

void SqlStorage::QueueAnswer(int64_t workId, int64_t attemptId, const GivenAnswer& answer,
                             int64_t now, AnswerSaved done) {
    // The work and the callback run apart from each other and may outlive this call, so they share
    // the result through a pointer they both own. For the same reason the answer is captured by
    // copy.
    auto saving = std::make_shared<AnswerSaving>();
    group_.Submit([saving, attemptId, answer,
                   now](SqlDatabase& db) { *saving = InsertAnswer(db, attemptId, answer, now); },
                  [saving, done = std::move(done)](std::exception_ptr failure) {
                      // The failure is looked at first: after one, the shared result may be unset
                      // or tell of an insert that was not kept, so the callback gets no value.
                      done(failure ? std::nullopt : std::optional<AnswerSaving>(*saving));
                  },
                  workId);
}

// The first finish stands: a repeated call finds finished already set, keeps the earlier time and
// does not raise the version, so nothing looks changed when nothing is.
void SqlStorage::FinishAttempt(int64_t attemptId, int64_t now) {
    Write([&](SqlDatabase& db) {
        SqlQuery q =
            db.Query("UPDATE attempts SET finished = ?2 WHERE id = ?1 AND finished IS NULL");
        q.Bind(1, attemptId).Bind(2, now).Run();
        if (q.Changes() == 0)
            return;
        BumpWorkOfAttempt(db, attemptId);
    });
}

// The request starts as waiting by the column's default. The work's version is raised too, so that
// a teacher's page that goes by it learns of the new request.
int64_t SqlStorage::AddJoinRequest(int64_t attemptId, const std::string& tokenHash,
                                   const std::string& browser, int64_t now) {
    return Write([&](SqlDatabase& db) {
        int64_t id = 0;
        {
            SqlQuery q = db.Query("INSERT INTO join_requests (attempt_id, token_hash, browser, "
                                  "time) VALUES (?1, ?2, ?3, ?4) RETURNING id");
            q.Bind(1, attemptId).Bind(2, tokenHash).Bind(3, browser).Bind(4, now);
            id = q.Step() ? q.Int(0) : 0;
        }
        BumpWorkOfAttempt(db, attemptId);
        return id;
    });
}

std::optional<JoinRequest> SqlStorage::FindJoinRequest(const std::string& tokenHash) {
    return pool_.Run([&](SqlDatabase& db) {
        SqlQuery q = db.Query(kJoinRequestByToken.data());
        q.Bind(1, tokenHash);
        return First<JoinRequest>(q, ReadJoinRequest);
    });
}

std::vector<JoinRequest> SqlStorage::WaitingJoinRequests(int64_t workId) {
    return pool_.Run([&](SqlDatabase& db) {
        SqlQuery q = db.Query(kWaitingJoinRequests.data());
        q.Bind(1, workId);
        std::vector<JoinRequest> requests;
        while (q.Step())
            requests.push_back(ReadJoinRequest(q));
        return requests;
    });
}

// A decision is made once. Of two decisions on the same request the second finds it no longer
// waiting, changes nothing and returns false, as an unknown id does.
bool SqlStorage::DecideJoinRequest(int64_t id, bool allow) {
    return Write([&](SqlDatabase& db) {
        SqlQuery q =
            db.Query("UPDATE join_requests SET state = ?2 WHERE id = ?1 AND state = 'waiting'");
        // These two words must match the CHECK on the column and the map in StateOf.
        q.Bind(1, id).Bind(2, allow ? "allowed" : "denied").Run();
        if (q.Changes() != 1)
            return false;
        db.Query("UPDATE works SET version = version + 1 WHERE id = (SELECT a.work_id "
                 "FROM join_requests r JOIN attempts a ON a.id = r.attempt_id WHERE r.id = ?1)")
            .Bind(1, id)
            .Run();
        return true;
    });
}

// The last step of a request, from allowed to done: the attempt gets the new browser's token, and
// its id, tasks and answers stay as they are. A request that is not allowed changes nothing, and
// the caller is not told so.
void SqlStorage::HandOverAttempt(const JoinRequest& request, const std::string& newTokenHash) {
    Write([&](SqlDatabase& db) {
        // Used once: a second browser asking at the same moment moves nothing.
        // The old browser's token is kept with the request, so that it can be
        // told where its work went.
        SqlQuery used = db.Query(
            "UPDATE join_requests SET state = 'done', moved_token_hash = (SELECT token_hash "
            "FROM attempts WHERE id = ?2) WHERE id = ?1 AND state = 'allowed'");
        used.Bind(1, request.id).Bind(2, request.attemptId).Run();
        if (used.Changes() == 0)
            return;
        // Must come after the update above, which copies the attempt's present token into the
        // request. The other way round it would store the new token as the one moved away from,
        // and AttemptMovedFrom would not know the old browser.
        db.Query("UPDATE attempts SET token_hash = ?2 WHERE id = ?1")
            .Bind(1, request.attemptId)
            .Bind(2, newTokenHash)
            .Run();
        BumpWorkOfAttempt(db, request.attemptId);
    });
}

} // namespace tiklar
