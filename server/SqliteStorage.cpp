#include "SqliteStorage.h"

#include <array>
#include <map>
#include <utility>

#include "StudentName.h"

namespace tiklar {

namespace {

// Each step brings the schema from user_version = its index to index + 1.
// Steps are only ever added at the end: a data folder of an older version is
// brought up to date on the next start, and nothing in it is lost.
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
    // The rate limits' events in one table; the students compared by a key
    // (filled in by FillStudentKeys); the table's version; the browser that
    // asked to continue, and the token that an attempt moved away from.
    R"(CREATE TABLE limit_events (
         kind TEXT NOT NULL,
         key TEXT NOT NULL,
         time INTEGER NOT NULL);
       CREATE INDEX limit_events_by_key ON limit_events (kind, key, time);
       DROP TABLE login_failures;
       ALTER TABLE attempts ADD COLUMN student_key TEXT;
       CREATE UNIQUE INDEX attempts_by_student ON attempts (work_id, student_key);
       ALTER TABLE works ADD COLUMN version INTEGER NOT NULL DEFAULT 0;
       ALTER TABLE join_requests ADD COLUMN browser TEXT NOT NULL DEFAULT '';
       ALTER TABLE join_requests ADD COLUMN moved_token_hash TEXT;
       CREATE INDEX join_requests_by_moved_token ON join_requests (moved_token_hash);)",
};

JoinState StateOf(const std::string& name) {
    static const std::map<std::string, JoinState> states = {{"waiting", JoinState::Waiting},
                                                            {"allowed", JoinState::Allowed},
                                                            {"denied", JoinState::Denied},
                                                            {"done", JoinState::Done}};
    const auto found = states.find(name);
    return found == states.end() ? JoinState::Denied : found->second;
}

// The seed is kept as decimal text: every SQL database has text, not every
// one an unsigned 64-bit integer.
uint64_t SeedOf(const std::string& text) {
    return std::stoull(text);
}

#define WORK_COLUMNS                                                                               \
    "w.id, w.title, w.code, w.mode, w.task_count, w.lang, w.time_limit, w.closed, w.created, "     \
    "(SELECT count(*) FROM attempts a WHERE a.work_id = w.id), w.version"

Work ReadWork(const SqliteQuery& q) {
    Work work;
    work.id = q.Int(0);
    work.title = q.Text(1);
    work.code = q.Text(2);
    work.mode = q.Text(3) == "test" ? WorkMode::Test : WorkMode::Training;
    work.taskCount = static_cast<int>(q.Int(4));
    work.lang = static_cast<int>(q.Int(5));
    if (const auto limit = q.OptionalInt(6))
        work.timeLimit = static_cast<int>(*limit);
    work.closed = q.Int(7) != 0;
    work.created = q.Int(8);
    work.students = static_cast<int>(q.Int(9));
    work.version = q.Int(10);
    return work;
}

#define ATTEMPT_COLUMNS "id, work_id, surname, name, class, lang, seed, started, finished"

Attempt ReadAttempt(const SqliteQuery& q) {
    Attempt attempt;
    attempt.id = q.Int(0);
    attempt.workId = q.Int(1);
    attempt.student = {q.Text(2), q.Text(3), q.Text(4)};
    attempt.lang = static_cast<int>(q.Int(5));
    attempt.seed = SeedOf(q.Text(6));
    attempt.started = q.Int(7);
    attempt.finished = q.OptionalInt(8);
    return attempt;
}

template <typename Record, typename Reader>
std::optional<Record> First(SqliteQuery& q, Reader read) {
    if (!q.Step())
        return std::nullopt;
    return read(q);
}

} // namespace

SqliteStorage::SqliteStorage(const std::string& path) : db_(path) {
    db_.Execute("PRAGMA journal_mode = WAL");
    db_.Execute("PRAGMA synchronous = FULL");
    db_.Execute("PRAGMA foreign_keys = ON");
    db_.Execute("PRAGMA busy_timeout = 5000");
    Migrate();
}

void SqliteStorage::Migrate() {
    SqliteTransaction transaction(db_);
    int64_t version = 0;
    {
        SqliteQuery q = db_.Query("PRAGMA user_version");
        if (q.Step())
            version = q.Int(0);
    }
    if (version > static_cast<int64_t>(kMigrations.size()))
        throw StorageError("данные записаны более новой версией программы (схема " +
                           std::to_string(version) + ")");
    for (auto step = static_cast<std::size_t>(version); step < kMigrations.size(); ++step) {
        db_.Execute(kMigrations[step]);
        // PRAGMA takes no bound values; the number is the program's own.
        db_.Execute(("PRAGMA user_version = " + std::to_string(step + 1)).c_str());
    }
    FillStudentKeys();
    transaction.Commit();
}

// Attempts made before students were compared by their key get one; where two
// of them in a work now share a key, the later keeps its own, marked by its id.
void SqliteStorage::FillStudentKeys() {
    std::vector<std::pair<int64_t, std::string>> keys;
    {
        SqliteQuery q = db_.Query("SELECT id, work_id, surname, name, class FROM attempts "
                                  "WHERE student_key IS NULL ORDER BY id");
        while (q.Step())
            keys.emplace_back(q.Int(0), StudentKey({q.Text(2), q.Text(3), q.Text(4)}));
    }
    for (const auto& [id, key] : keys) {
        db_.Query("UPDATE OR IGNORE attempts SET student_key = ?2 WHERE id = ?1")
            .Bind(1, id)
            .Bind(2, key)
            .Run();
        if (db_.Changes() == 0)
            db_.Query("UPDATE attempts SET student_key = ?2 WHERE id = ?1")
                .Bind(1, id)
                .Bind(2, key + "\x1f#" + std::to_string(id))
                .Run();
    }
}

void SqliteStorage::BumpWork(int64_t workId) {
    db_.Query("UPDATE works SET version = version + 1 WHERE id = ?1").Bind(1, workId).Run();
}

void SqliteStorage::BumpWorkOfAttempt(int64_t attemptId) {
    db_.Query("UPDATE works SET version = version + 1 "
              "WHERE id = (SELECT work_id FROM attempts WHERE id = ?1)")
        .Bind(1, attemptId)
        .Run();
}

std::optional<std::string> SqliteStorage::PasswordHash() {
    SqliteQuery q = db_.Query("SELECT password_hash FROM teacher WHERE id = 1");
    return First<std::string>(q, [](const SqliteQuery& row) { return row.Text(0); });
}

void SqliteStorage::SetPasswordHash(const std::string& hash) {
    SqliteTransaction transaction(db_);
    db_.Query("INSERT INTO teacher (id, password_hash) VALUES (1, ?1) "
              "ON CONFLICT (id) DO UPDATE SET password_hash = excluded.password_hash")
        .Bind(1, hash)
        .Run();
    // A new password ends every session the old one opened.
    db_.Query("DELETE FROM sessions").Run();
    transaction.Commit();
}

void SqliteStorage::AddSession(const std::string& tokenHash, int64_t now, int64_t idleLimit) {
    SqliteTransaction transaction(db_);
    db_.Query("DELETE FROM sessions WHERE last_seen < ?1").Bind(1, now - idleLimit).Run();
    db_.Query("INSERT INTO sessions (token_hash, last_seen) VALUES (?1, ?2)")
        .Bind(1, tokenHash)
        .Bind(2, now)
        .Run();
    transaction.Commit();
}

bool SqliteStorage::TouchSession(const std::string& tokenHash, int64_t now, int64_t idleLimit) {
    std::optional<int64_t> lastSeen;
    {
        SqliteQuery q = db_.Query("SELECT last_seen FROM sessions WHERE token_hash = ?1");
        q.Bind(1, tokenHash);
        if (q.Step())
            lastSeen = q.Int(0);
    }
    if (!lastSeen || *lastSeen < now - idleLimit)
        return false;
    // The teacher's page asks every second; a minute's precision spares the
    // disk a write with each of those requests.
    if (*lastSeen <= now - 60)
        db_.Query("UPDATE sessions SET last_seen = ?2 WHERE token_hash = ?1")
            .Bind(1, tokenHash)
            .Bind(2, now)
            .Run();
    return true;
}

void SqliteStorage::RemoveSession(const std::string& tokenHash) {
    db_.Query("DELETE FROM sessions WHERE token_hash = ?1").Bind(1, tokenHash).Run();
}

RecentEvents SqliteStorage::CountEvents(std::string_view kind, const std::string& key,
                                        int64_t since) {
    SqliteQuery q = db_.Query("SELECT count(*), coalesce(min(time), 0) FROM limit_events "
                              "WHERE kind = ?1 AND key = ?2 AND time >= ?3");
    q.Bind(1, kind).Bind(2, key).Bind(3, since);
    q.Step();
    return {static_cast<int>(q.Int(0)), q.Int(1)};
}

void SqliteStorage::AddEvent(std::string_view kind, const std::string& key, int64_t now,
                             int64_t forgetBefore) {
    SqliteTransaction transaction(db_);
    db_.Query("DELETE FROM limit_events WHERE kind = ?1 AND time < ?2")
        .Bind(1, kind)
        .Bind(2, forgetBefore)
        .Run();
    db_.Query("INSERT INTO limit_events (kind, key, time) VALUES (?1, ?2, ?3)")
        .Bind(1, kind)
        .Bind(2, key)
        .Bind(3, now)
        .Run();
    transaction.Commit();
}

std::optional<int64_t> SqliteStorage::AddWork(const WorkDraft& draft, const std::string& code,
                                              int64_t now) {
    SqliteTransaction transaction(db_);
    {
        SqliteQuery taken = db_.Query("SELECT 1 FROM works WHERE code = ?1");
        if (taken.Bind(1, code).Step())
            return std::nullopt;
    }
    std::optional<int64_t> limit;
    if (draft.timeLimit)
        limit = *draft.timeLimit;
    db_.Query("INSERT INTO works (title, code, mode, task_count, lang, time_limit, created) "
              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
        .Bind(1, draft.title)
        .Bind(2, code)
        .Bind(3, ModeName(draft.mode))
        .Bind(4, int64_t{draft.taskCount})
        .Bind(5, int64_t{draft.lang})
        .Bind(6, limit)
        .Bind(7, now)
        .Run();
    const int64_t id = db_.LastInsertId();
    transaction.Commit();
    return id;
}

std::vector<Work> SqliteStorage::Works() {
    SqliteQuery q = db_.Query("SELECT " WORK_COLUMNS " FROM works w ORDER BY w.id DESC");
    std::vector<Work> works;
    while (q.Step())
        works.push_back(ReadWork(q));
    return works;
}

std::optional<Work> SqliteStorage::FindWork(int64_t id) {
    SqliteQuery q = db_.Query("SELECT " WORK_COLUMNS " FROM works w WHERE w.id = ?1");
    q.Bind(1, id);
    return First<Work>(q, ReadWork);
}

std::optional<Work> SqliteStorage::FindWorkByCode(const std::string& code) {
    SqliteQuery q = db_.Query("SELECT " WORK_COLUMNS " FROM works w WHERE w.code = ?1");
    q.Bind(1, code);
    return First<Work>(q, ReadWork);
}

bool SqliteStorage::SetWorkClosed(int64_t id, bool closed) {
    db_.Query("UPDATE works SET closed = ?2, version = version + 1 WHERE id = ?1")
        .Bind(1, id)
        .Bind(2, int64_t{closed})
        .Run();
    return db_.Changes() == 1;
}

std::optional<int64_t> SqliteStorage::AddAttempt(const AttemptStart& start,
                                                 const std::string& tokenHash,
                                                 const std::vector<DrawnTask>& tasks) {
    SqliteTransaction transaction(db_);
    db_.Query("INSERT OR IGNORE INTO attempts (work_id, token_hash, surname, name, class, lang, "
              "seed, started, student_key) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
        .Bind(1, start.workId)
        .Bind(2, tokenHash)
        .Bind(3, start.student.surname)
        .Bind(4, start.student.name)
        .Bind(5, start.student.className)
        .Bind(6, int64_t{start.lang})
        .Bind(7, std::to_string(start.seed))
        .Bind(8, start.started)
        .Bind(9, StudentKey(start.student))
        .Run();
    if (db_.Changes() == 0)
        return std::nullopt;
    const int64_t id = db_.LastInsertId();
    int64_t number = 0;
    for (const DrawnTask& task : tasks)
        db_.Query("INSERT INTO tasks (attempt_id, number, text, listing_rows, expected, "
                  "explanation) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
            .Bind(1, id)
            .Bind(2, ++number)
            .Bind(3, task.text)
            .Bind(4, int64_t{task.listingRows})
            .Bind(5, task.expected)
            .Bind(6, task.explanation)
            .Run();
    BumpWork(start.workId);
    transaction.Commit();
    return id;
}

std::optional<Attempt> SqliteStorage::FindAttempt(const std::string& tokenHash) {
    SqliteQuery q = db_.Query("SELECT " ATTEMPT_COLUMNS " FROM attempts WHERE token_hash = ?1");
    q.Bind(1, tokenHash);
    return First<Attempt>(q, ReadAttempt);
}

std::optional<Attempt> SqliteStorage::FindAttemptOf(int64_t workId, const Student& student) {
    SqliteQuery q = db_.Query("SELECT " ATTEMPT_COLUMNS
                              " FROM attempts WHERE work_id = ?1 AND student_key = ?2");
    q.Bind(1, workId).Bind(2, StudentKey(student));
    return First<Attempt>(q, ReadAttempt);
}

bool SqliteStorage::AttemptMovedFrom(const std::string& tokenHash) {
    SqliteQuery q = db_.Query("SELECT 1 FROM join_requests WHERE moved_token_hash = ?1");
    return q.Bind(1, tokenHash).Step();
}

std::vector<AttemptTask> SqliteStorage::AttemptTasks(int64_t attemptId) {
    SqliteQuery q =
        db_.Query("SELECT t.number, t.text, t.listing_rows, t.expected, t.explanation, a.answer, "
                  "a.is_right FROM tasks t LEFT JOIN answers a "
                  "ON a.attempt_id = t.attempt_id AND a.number = t.number "
                  "WHERE t.attempt_id = ?1 ORDER BY t.number");
    q.Bind(1, attemptId);
    std::vector<AttemptTask> tasks;
    while (q.Step()) {
        AttemptTask task;
        task.drawn = {q.Text(1), static_cast<int>(q.Int(2)), q.Text(3), q.Text(4)};
        if (const auto answer = q.OptionalText(5))
            task.given = GivenAnswer{static_cast<int>(q.Int(0)), *answer, q.Int(6) != 0};
        tasks.push_back(std::move(task));
    }
    return tasks;
}

std::optional<DrawnTask> SqliteStorage::FindTask(int64_t attemptId, int number) {
    SqliteQuery q = db_.Query("SELECT text, listing_rows, expected, explanation FROM tasks "
                              "WHERE attempt_id = ?1 AND number = ?2");
    q.Bind(1, attemptId).Bind(2, int64_t{number});
    return First<DrawnTask>(q, [](const SqliteQuery& row) {
        return DrawnTask{row.Text(0), static_cast<int>(row.Int(1)), row.Text(2), row.Text(3)};
    });
}

std::vector<AttemptAnswers> SqliteStorage::WorkAnswers(int64_t workId) {
    std::vector<AttemptAnswers> attempts;
    std::map<int64_t, std::size_t> rowOf;
    {
        SqliteQuery q =
            db_.Query("SELECT " ATTEMPT_COLUMNS " FROM attempts WHERE work_id = ?1 ORDER BY id");
        q.Bind(1, workId);
        while (q.Step()) {
            rowOf[q.Int(0)] = attempts.size();
            attempts.push_back({ReadAttempt(q), {}});
        }
    }
    SqliteQuery q = db_.Query("SELECT a.attempt_id, a.number, a.answer, a.is_right "
                              "FROM answers a JOIN attempts t ON t.id = a.attempt_id "
                              "WHERE t.work_id = ?1 ORDER BY a.attempt_id, a.number");
    q.Bind(1, workId);
    while (q.Step())
        attempts[rowOf.at(q.Int(0))].answers.push_back(
            {static_cast<int>(q.Int(1)), q.Text(2), q.Int(3) != 0});
    return attempts;
}

AnswerSaving SqliteStorage::SaveAnswer(int64_t attemptId, const GivenAnswer& answer, int64_t now) {
    SqliteTransaction transaction(db_);
    db_.Query("INSERT INTO answers (attempt_id, number, answer, is_right, time) "
              "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (attempt_id, number) DO NOTHING")
        .Bind(1, attemptId)
        .Bind(2, int64_t{answer.task})
        .Bind(3, answer.answer)
        .Bind(4, int64_t{answer.right})
        .Bind(5, now)
        .Run();
    if (db_.Changes() == 0)
        return AnswerSaving::AlreadyAnswered;
    BumpWorkOfAttempt(attemptId);
    transaction.Commit();
    return AnswerSaving::Saved;
}

void SqliteStorage::FinishAttempt(int64_t attemptId, int64_t now) {
    SqliteTransaction transaction(db_);
    db_.Query("UPDATE attempts SET finished = ?2 WHERE id = ?1 AND finished IS NULL")
        .Bind(1, attemptId)
        .Bind(2, now)
        .Run();
    if (db_.Changes() == 0)
        return;
    BumpWorkOfAttempt(attemptId);
    transaction.Commit();
}

int64_t SqliteStorage::AddJoinRequest(int64_t attemptId, const std::string& tokenHash,
                                      const std::string& browser, int64_t now) {
    SqliteTransaction transaction(db_);
    db_.Query("INSERT INTO join_requests (attempt_id, token_hash, browser, time) "
              "VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, attemptId)
        .Bind(2, tokenHash)
        .Bind(3, browser)
        .Bind(4, now)
        .Run();
    const int64_t id = db_.LastInsertId();
    BumpWorkOfAttempt(attemptId);
    transaction.Commit();
    return id;
}

namespace {

#define JOIN_REQUEST_COLUMNS                                                                       \
    "r.id, r.attempt_id, a.surname, a.name, a.class, r.time, r.state, r.browser"

JoinRequest ReadJoinRequest(const SqliteQuery& q) {
    return {q.Int(0), q.Int(1),           {q.Text(2), q.Text(3), q.Text(4)},
            q.Int(5), StateOf(q.Text(6)), q.Text(7)};
}

} // namespace

std::optional<JoinRequest> SqliteStorage::FindJoinRequest(const std::string& tokenHash) {
    SqliteQuery q = db_.Query("SELECT " JOIN_REQUEST_COLUMNS " FROM join_requests r "
                              "JOIN attempts a ON a.id = r.attempt_id WHERE r.token_hash = ?1");
    q.Bind(1, tokenHash);
    return First<JoinRequest>(q, ReadJoinRequest);
}

std::vector<JoinRequest> SqliteStorage::WaitingJoinRequests(int64_t workId) {
    SqliteQuery q = db_.Query("SELECT " JOIN_REQUEST_COLUMNS " FROM join_requests r "
                              "JOIN attempts a ON a.id = r.attempt_id "
                              "WHERE a.work_id = ?1 AND r.state = 'waiting' ORDER BY r.id");
    q.Bind(1, workId);
    std::vector<JoinRequest> requests;
    while (q.Step())
        requests.push_back(ReadJoinRequest(q));
    return requests;
}

bool SqliteStorage::DecideJoinRequest(int64_t id, bool allow) {
    SqliteTransaction transaction(db_);
    db_.Query("UPDATE join_requests SET state = ?2 WHERE id = ?1 AND state = 'waiting'")
        .Bind(1, id)
        .Bind(2, allow ? "allowed" : "denied")
        .Run();
    if (db_.Changes() != 1)
        return false;
    db_.Query("UPDATE works SET version = version + 1 WHERE id = (SELECT a.work_id "
              "FROM join_requests r JOIN attempts a ON a.id = r.attempt_id WHERE r.id = ?1)")
        .Bind(1, id)
        .Run();
    transaction.Commit();
    return true;
}

void SqliteStorage::HandOverAttempt(const JoinRequest& request, const std::string& newTokenHash) {
    SqliteTransaction transaction(db_);
    // The old browser's token is kept with the request, so that it can be
    // told where its work went.
    db_.Query("UPDATE join_requests SET state = 'done', moved_token_hash = "
              "(SELECT token_hash FROM attempts WHERE id = ?2) WHERE id = ?1")
        .Bind(1, request.id)
        .Bind(2, request.attemptId)
        .Run();
    db_.Query("UPDATE attempts SET token_hash = ?2 WHERE id = ?1")
        .Bind(1, request.attemptId)
        .Bind(2, newTokenHash)
        .Run();
    BumpWorkOfAttempt(request.attemptId);
    transaction.Commit();
}

} // namespace tiklar
