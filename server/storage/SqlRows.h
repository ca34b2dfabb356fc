#pragma once

// What the storage's statements share: how a work's and an attempt's rows are
// read, and the write of a request. Only for the storage's own sources.

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "SqlDatabase.h"
#include "SqlStorage.h"

namespace tiklar::sqlrows {

// The seed is kept as decimal text: every SQL database has text, not every
// one an unsigned 64-bit integer.
inline uint64_t SeedOf(const std::string& text) {
    return std::stoull(text);
}

// ReadWork reads the columns in this order.
constexpr char kWorkColumns[] =
    "w.id, w.title, w.code, w.mode, w.task_count, w.lang, w.time_limit, w.closed, w.created, "
    "(SELECT count(*) FROM attempts a WHERE a.work_id = w.id), w.closed_at, w.results_shown, "
    "w.archived, w.version, w.due, w.class_id, "
    "(SELECT c.name FROM classes c WHERE c.id = w.class_id), w.aimed";

inline Work ReadWork(const SqlQuery& q) {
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
    work.closedAt = q.OptionalInt(10);
    work.resultsShown = q.Int(11) != 0;
    work.archived = q.Int(12) != 0;
    work.version = q.Int(13);
    work.due = q.OptionalInt(14);
    work.classId = q.OptionalInt(15);
    work.className = q.OptionalText(16).value_or("");
    work.aimed = q.Int(17) != 0;
    return work;
}

// ReadAttempt reads the columns in this order.
constexpr char kAttemptColumns[] =
    "id, work_id, surname, name, class, lang, seed, started, finished, "
    "coalesce(student_id, 0), aim";

inline Attempt ReadAttempt(const SqlQuery& q) {
    Attempt attempt;
    attempt.id = q.Int(0);
    attempt.workId = q.Int(1);
    attempt.student = {q.Text(2), q.Text(3), q.Text(4)};
    attempt.lang = static_cast<int>(q.Int(5));
    attempt.seed = SeedOf(q.Text(6));
    attempt.started = q.Int(7);
    attempt.finished = q.OptionalInt(8);
    attempt.studentId = q.Int(9);
    attempt.aim = q.Text(10);
    return attempt;
}

inline FragmentKind ReadFragment(const SqlQuery& q, int first) {
    return {static_cast<int>(q.Int(first)), static_cast<int>(q.Int(first + 1)),
            static_cast<int>(q.Int(first + 2))};
}

template <typename Record, typename Reader> std::optional<Record> First(SqlQuery& q, Reader read) {
    if (!q.Step())
        return std::nullopt;
    return read(q);
}

// The roster's class of that name as NameKey folds it, added when new.
int64_t ClassFor(SqlDatabase& db, const std::string& name);
// The roster's student of that spelling (StudentKey), added when new.
int64_t StudentFor(SqlDatabase& db, const Student& typed);
// Attempts made before the roster get their students.
void FillRoster(SqlDatabase& db);

// The statements that read attempts with their tasks' fragments and their
// answers by one key (a work, a class, a student), each ordered by attempt.
struct AttemptStatements {
    Sql attempts;
    Sql fragments;
    Sql answers;
};
std::vector<AttemptAnswers> ReadAttempts(SqlDatabase& db, const AttemptStatements& sql,
                                         int64_t key);

} // namespace tiklar::sqlrows

namespace tiklar {

template <typename Work> auto SqlStorage::Write(Work&& work) {
    if (grouping_ == Grouping::EveryWrite)
        return group_.Run(work);
    return pool_.Run([&](SqlDatabase& db) {
        SqlTransaction transaction(db);
        if constexpr (std::is_void_v<std::invoke_result_t<Work&, SqlDatabase&>>) {
            work(db);
            transaction.Commit();
        } else {
            auto result = work(db);
            transaction.Commit();
            return result;
        }
    });
}

} // namespace tiklar
