// The roster of the class server in SQL: classes by their folded name,
// students known across works under their spellings, the teacher's merges,
// splits and renames, and what the journal reads of a class or a student.
#include <algorithm>
#include <map>
#include <set>

#include "SqlRows.h"
#include "StudentName.h"

namespace tiklar {

namespace sqlrows {

// The class of that name as NameKey folds it, added when new; also when
// another server adds it at the same moment.
int64_t ClassFor(SqlDatabase& db, const std::string& name) {
    const std::string key = NameKey(name);
    {
        // RETURNING gives a row only when the insert added one, so a false Step means that the key
        // was there already and the SELECT below reads its id. The class keeps the name it was
        // first added with; a later spelling that folds to the same key changes nothing.
        SqlQuery q = db.Query("INSERT INTO classes (name, name_key) VALUES (?1, ?2) "
                              "ON CONFLICT (name_key) DO NOTHING RETURNING id");
        q.Bind(1, name).Bind(2, key);
        if (q.Step())
            return q.Int(0);
    }
    SqlQuery q = db.Query("SELECT id FROM classes WHERE name_key = ?1");
    q.Bind(1, key);
    if (!q.Step())
        throw StorageError("класс не найден: " + name);
    return q.Int(0);
}

namespace {

// Adds an entry without looking for one like it and without storing a spelling. StudentFor and
// SplitStudent store the spelling themselves; the extra students of FillRoster stay without one.
int64_t AddStudent(SqlDatabase& db, const Student& typed) {
    const int64_t classId = ClassFor(db, typed.className);
    SqlQuery q =
        db.Query("INSERT INTO students (class_id, surname, name) VALUES (?1, ?2, ?3) RETURNING id");
    q.Bind(1, classId).Bind(2, typed.surname).Bind(3, typed.name);
    if (!q.Step())
        throw StorageError("ученик не добавлен");
    return q.Int(0);
}

// Compares the spelling as it is given, so callers pass what StudentKey made of a name.
std::optional<int64_t> StudentOfSpelling(SqlDatabase& db, const std::string& spelling) {
    SqlQuery q = db.Query("SELECT student_id FROM student_spellings WHERE spelling = ?1");
    q.Bind(1, spelling);
    return First<int64_t>(q, [](const SqlQuery& row) { return row.Int(0); });
}

} // namespace

// The roster's student of that spelling, added with it when new. Two joins of
// a new student at the same moment, on this server or another, make one: the
// second finds the spelling taken and gives its own student back.
int64_t StudentFor(SqlDatabase& db, const Student& typed) {
    const std::string spelling = StudentKey(typed);
    if (const std::optional<int64_t> known = StudentOfSpelling(db, spelling))
        return *known;
    // The student comes first because the spelling's row needs his id.
    const int64_t added = AddStudent(db, typed);
    SqlQuery q = db.Query("INSERT INTO student_spellings (spelling, student_id) VALUES (?1, ?2) "
                          "ON CONFLICT (spelling) DO NOTHING");
    q.Bind(1, spelling).Bind(2, added).Run();
    // One changed row means the spelling is now ours; none means that another join stored it after
    // the lookup above.
    if (q.Changes() == 1)
        return added;
    // Takes back the entry that lost the race. If two joins add students 7 and 8 and the spelling
    // goes to 7, the second join deletes 8 and returns 7.
    db.Query("DELETE FROM students WHERE id = ?1").Bind(1, added).Run();
    if (const std::optional<int64_t> known = StudentOfSpelling(db, spelling))
        return *known;
    throw StorageError("ученик не найден");
}

// Attempts made before the roster get their students: one per spelling, and
// where two attempts of one work share a spelling (kept apart before names
// were compared as now), the later one a student of its own.
void FillRoster(SqlDatabase& db) {
    struct Row {
        int64_t id;
        int64_t workId;
        Student student;
    };
    // All rows are read before the first change, so the SELECT on attempts has ended when the loop
    // below updates that table. The order by id lets the earliest attempt of a work keep the
    // shared student.
    std::vector<Row> rows;
    {
        SqlQuery q = db.Query("SELECT id, work_id, surname, name, class FROM attempts ORDER BY id");
        while (q.Step())
            rows.push_back({q.Int(0), q.Int(1), {q.Text(2), q.Text(3), q.Text(4)}});
    }
    std::set<std::pair<int64_t, int64_t>> taken; // work, student
    for (const Row& row : rows) {
        int64_t student = StudentFor(db, row.student);
        // The insert fails when this work already has an attempt of that student. If attempts 1
        // and 2 of work 5 both lead to student 3, attempt 1 takes the pair (5, 3) and attempt 2
        // gets a new student; a third one would fail on (5, 3) again and get another.
        if (!taken.insert({row.workId, student}).second) {
            student = AddStudent(db, row.student);
            taken.insert({row.workId, student});
        }
        db.Query("UPDATE attempts SET student_id = ?2 WHERE id = ?1")
            .Bind(1, row.id)
            .Bind(2, student)
            .Run();
    }
}

// Runs three statements with the same key, a class or a student, and joins their rows in memory by
// attempt id. Fragments and answers are appended as their rows come, so their order within an
// attempt is the one the SQL gives.
std::vector<AttemptAnswers> ReadAttempts(SqlDatabase& db, const AttemptStatements& sql,
                                         int64_t key) {
    std::vector<AttemptAnswers> attempts;
    // Holds positions and not pointers, because the vector may move its elements as it grows.
    std::map<int64_t, std::size_t> rowOf;
    {
        SqlQuery q = db.Query(sql.attempts);
        q.Bind(1, key);
        while (q.Step()) {
            // Column 0 has to stay the attempt's id in all three statements, since it is what
            // joins them. The size before push_back is the position the new attempt gets.
            rowOf[q.Int(0)] = attempts.size();
            attempts.push_back({ReadAttempt(q), {}, {}});
        }
    }
    {
        SqlQuery q = db.Query(sql.fragments);
        q.Bind(1, key);
        while (q.Step()) {
            // Rows of an attempt that the first statement did not return are passed over.
            const auto row = rowOf.find(q.Int(0));
            if (row != rowOf.end())
                attempts[row->second].fragments.push_back(ReadFragment(q, 1));
        }
    }
    SqlQuery q = db.Query(sql.answers);
    q.Bind(1, key);
    while (q.Step()) {
        // An attempt that began after the attempts were read belongs to the next reading.
        const auto row = rowOf.find(q.Int(0));
        if (row != rowOf.end())
            attempts[row->second].answers.push_back({static_cast<int>(q.Int(1)), q.Text(2),
                                                     q.Int(3) != 0, q.Int(4),
                                                     DiagnosisCodes(q.Text(5))});
    }
    return attempts;
}

} // namespace sqlrows

using namespace sqlrows;

namespace {

// The works that a class's students joined or that were given to it, the oldest first.
constexpr auto kWorksOfClass = SqlJoin(
    "SELECT ", kWorkColumns,
    " FROM works w WHERE w.class_id = ?1 OR w.id IN (SELECT a.work_id FROM attempts a "
    "JOIN students s ON s.id = a.student_id WHERE s.class_id = ?1) ORDER BY w.created, w.id");
// Attempts are found through the student's present class, not the class typed into them, so a
// student moved to another class takes his earlier attempts along.
constexpr auto kAttemptsOfClass =
    SqlJoin("SELECT ", kAttemptColumns,
            " FROM attempts WHERE student_id IN (SELECT id FROM students WHERE class_id = ?1) "
            "ORDER BY id");
// The order by number makes an attempt's fragments follow its tasks. ReadAttempts takes the
// fragment from column 1 on, so attempt_id stays in front.
constexpr char kFragmentsOfClass[] =
    "SELECT attempt_id, kind, variant, action FROM tasks WHERE attempt_id IN (SELECT id FROM "
    "attempts WHERE student_id IN (SELECT id FROM students WHERE class_id = ?1)) "
    "ORDER BY attempt_id, number";
// ReadAttempts reads these columns by position; a change of their order here has to be made there
// and in kAnswersOfStudent as well.
constexpr char kAnswersOfClass[] =
    "SELECT attempt_id, number, answer, is_right, time, diagnosis FROM answers WHERE attempt_id "
    "IN (SELECT id FROM attempts WHERE student_id IN (SELECT id FROM students WHERE class_id = "
    "?1)) ORDER BY attempt_id, number";

// Only works he has an attempt in: one given to his class that he never joined is not among them.
constexpr auto kWorksOfStudent =
    SqlJoin("SELECT ", kWorkColumns,
            " FROM works w WHERE w.id IN (SELECT work_id FROM attempts WHERE student_id = ?1) "
            "ORDER BY w.created, w.id");
// By the time of starting, with the id to settle equal times, whereas the class's attempts go by
// id alone.
constexpr auto kAttemptsOfStudent = SqlJoin(
    "SELECT ", kAttemptColumns, " FROM attempts WHERE student_id = ?1 ORDER BY started, id");
constexpr char kFragmentsOfStudent[] =
    "SELECT attempt_id, kind, variant, action FROM tasks WHERE attempt_id IN (SELECT id FROM "
    "attempts WHERE student_id = ?1) ORDER BY attempt_id, number";
constexpr char kAnswersOfStudent[] =
    "SELECT attempt_id, number, answer, is_right, time, diagnosis FROM answers WHERE attempt_id "
    "IN (SELECT id FROM attempts WHERE student_id = ?1) ORDER BY attempt_id, number";

// What the key means depends on the statement: a class for kWorksOfClass, a student for
// kWorksOfStudent. Without a match the list is empty.
std::vector<Work> ReadWorks(SqlDatabase& db, Sql sql, int64_t key) {
    SqlQuery q = db.Query(sql);
    q.Bind(1, key);
    std::vector<Work> works;
    while (q.Step())
        works.push_back(ReadWork(q));
    return works;
}

// By surname and name, as a class list goes: folded as names are compared,
// so that ё stands with е and case makes no difference.
void SortByName(std::vector<RosterStudent>& students) {
    // Each folded key is made once and kept beside its student, instead of being made anew at
    // every comparison.
    std::vector<std::pair<std::string, RosterStudent>> keyed;
    keyed.reserve(students.size());
    // The separator sorts below every letter, so a surname comes before a longer one that begins
    // with it: Ли Яна before Лин Анна, where the bare joined names would compare я with н and swap
    // them. The key is complete before the student is moved, as the pair is built only after both
    // arguments are.
    for (RosterStudent& student : students)
        keyed.emplace_back(NameKey(student.surname) + '\x1f' + NameKey(student.name),
                           std::move(student));
    // The id settles equal names, so namesakes keep the same order at every reading.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first, a.second.id) < std::tie(b.first, b.second.id);
    });
    // What is left in the list has been moved from, so it is emptied and filled again in the new
    // order.
    students.clear();
    for (auto& [key, student] : keyed)
        students.push_back(std::move(student));
}

// ReadRosterStudent reads these five by position. ClassJournal and NotStarted spell out the same
// list in their own SQL, so a change has to be made in all of them.
constexpr char kRosterStudentColumns[] = "s.id, s.class_id, c.name, s.surname, s.name";

RosterStudent ReadRosterStudent(const SqlQuery& q) {
    return {q.Int(0), q.Int(1), q.Text(2), q.Text(3), q.Text(4)};
}

constexpr auto kStudentById =
    SqlJoin("SELECT ", kRosterStudentColumns,
            " FROM students s JOIN classes c ON c.id = s.class_id WHERE s.id = ?1");

// Gives nothing for an unknown id, which the roster changes below use as their check that the
// student exists.
std::optional<RosterStudent> FindStudent(SqlDatabase& db, int64_t id) {
    SqlQuery q = db.Query(kStudentById.data());
    q.Bind(1, id);
    return First<RosterStudent>(q, ReadRosterStudent);
}

// The tables of the works a student's attempts are in show his roster entry.
void BumpWorksOfStudent(SqlDatabase& db, int64_t studentId) {
    // The works are found through the attempts, so this has to run while the attempts still belong
    // to the student. A work is raised by one however many of his attempts it holds.
    db.Query("UPDATE works SET version = version + 1 "
             "WHERE id IN (SELECT work_id FROM attempts WHERE student_id = ?1)")
        .Bind(1, studentId)
        .Run();
}

// The teacher's changes of the roster take turns, on this server and on others.
constexpr const char* kRosterTurn = "roster";

} // namespace

std::vector<SchoolClass> SqlStorage::Classes() {
    return pool_.Run([&](SqlDatabase& db) {
        // A work both given to the class and joined by its students counts once, because the two
        // conditions stand in one count over works.
        SqlQuery q = db.Query(
            "SELECT c.id, c.name, (SELECT count(*) FROM students s WHERE s.class_id = c.id), "
            "(SELECT count(*) FROM works w WHERE w.class_id = c.id OR w.id IN (SELECT a.work_id "
            "FROM attempts a JOIN students s ON s.id = a.student_id WHERE s.class_id = c.id)) "
            "FROM classes c");
        std::vector<SchoolClass> classes;
        while (q.Step()) {
            SchoolClass one{q.Int(0), q.Text(1), static_cast<int>(q.Int(2)),
                            static_cast<int>(q.Int(3))};
            // A class left empty by a rename or a split is no longer listed.
            if (one.students > 0 || one.works > 0)
                classes.push_back(std::move(one));
        }
        // Names are compared as plain strings, character code by character code, so 10А comes
        // before 9А.
        std::sort(classes.begin(), classes.end(), [](const SchoolClass& a, const SchoolClass& b) {
            return std::tie(a.name, a.id) < std::tie(b.name, b.id);
        });
        return classes;
    });
}

// Only looks: unlike StudentFor, it adds nobody when the spelling is unknown.
std::optional<int64_t> SqlStorage::StudentOfName(const Student& student) {
    return pool_.Run([&](SqlDatabase& db) -> std::optional<int64_t> {
        SqlQuery q = db.Query("SELECT student_id FROM student_spellings WHERE spelling = ?1");
        q.Bind(1, StudentKey(student));
        return First<int64_t>(q, [](const SqlQuery& row) { return row.Int(0); });
    });
}

std::optional<ClassJournalData> SqlStorage::ClassJournal(int64_t classId) {
    return pool_.Run([&](SqlDatabase& db) -> std::optional<ClassJournalData> {
        ClassJournalData journal;
        {
            SqlQuery q = db.Query("SELECT id, name FROM classes WHERE id = ?1");
            q.Bind(1, classId);
            if (!q.Step())
                return std::nullopt;
            // The two counts are zero for now and are set from the lists once those have been
            // read.
            journal.schoolClass = {q.Int(0), q.Text(1), 0, 0};
        }
        {
            SqlQuery q = db.Query("SELECT s.id, s.class_id, c.name, s.surname, s.name FROM "
                                  "students s JOIN classes c ON c.id = s.class_id "
                                  "WHERE s.class_id = ?1");
            q.Bind(1, classId);
            while (q.Step())
                journal.students.push_back(ReadRosterStudent(q));
        }
        SortByName(journal.students);
        journal.works = ReadWorks(db, kWorksOfClass.data(), classId);
        std::vector<AttemptAnswers> attempts = ReadAttempts(
            db, {kAttemptsOfClass.data(), kFragmentsOfClass, kAnswersOfClass}, classId);
        journal.attempts.reserve(attempts.size());
        // The student's id is read before the record is moved, as a braced list is evaluated from
        // left to right.
        for (AttemptAnswers& record : attempts)
            journal.attempts.push_back({record.attempt.studentId, std::move(record)});
        journal.schoolClass.students = static_cast<int>(journal.students.size());
        // kWorksOfClass selects by the same condition as the count in Classes, so a change to one
        // has to be made to the other.
        journal.schoolClass.works = static_cast<int>(journal.works.size());
        return journal;
    });
}

std::optional<StudentJournalData> SqlStorage::StudentJournal(int64_t studentId) {
    return pool_.Run([&](SqlDatabase& db) -> std::optional<StudentJournalData> {
        // An unknown id ends here with nothing, so the caller can tell it from a student without
        // attempts, who gets a journal with empty lists.
        std::optional<RosterStudent> student = FindStudent(db, studentId);
        if (!student)
            return std::nullopt;
        StudentJournalData journal;
        journal.student = std::move(*student);
        journal.works = ReadWorks(db, kWorksOfStudent.data(), studentId);
        journal.attempts = ReadAttempts(
            db, {kAttemptsOfStudent.data(), kFragmentsOfStudent, kAnswersOfStudent}, studentId);
        return journal;
    });
}

// Gives the attempts and spellings of one student to another of the same class and deletes the
// first. The one kept stays under his own name. The checks all come before the first change, so a
// refusal leaves the roster as it was.
RosterResult SqlStorage::MergeStudents(int64_t from, int64_t into) {
    return Write([&](SqlDatabase& db) -> RosterResult {
        // Taken before anything is read, so that what the checks find is not changed by another
        // merge, split or rename before this one ends.
        db.TakeTurn(kRosterTurn);
        const std::optional<RosterStudent> gone = FindStudent(db, from);
        const std::optional<RosterStudent> kept = FindStudent(db, into);
        if (!gone || !kept)
            return {RosterChange::NoSuchStudent};
        if (gone->classId != kept->classId)
            return {RosterChange::OtherClass};
        {
            // Looks for a work in which both have an attempt. If both took work 5, the merged
            // student would hold two attempts of it, so the merge is refused.
            SqlQuery q = db.Query("SELECT 1 FROM attempts a JOIN attempts b ON b.work_id = "
                                  "a.work_id WHERE a.student_id = ?1 AND b.student_id = ?2");
            if (q.Bind(1, from).Bind(2, into).Step())
                return {RosterChange::SameWork};
        }
        // Comes before the attempts move, as afterwards no work would be found under the old id.
        // The works of the student kept need no new version, since his entry does not change.
        BumpWorksOfStudent(db, from);
        db.Query("UPDATE attempts SET student_id = ?2 WHERE student_id = ?1")
            .Bind(1, from)
            .Bind(2, into)
            .Run();
        // The spellings go along, so that the next join under the old name finds the student who
        // was kept.
        db.Query("UPDATE student_spellings SET student_id = ?2 WHERE student_id = ?1")
            .Bind(1, from)
            .Bind(2, into)
            .Run();
        // Comes last, when no attempt or spelling points to the student any more.
        db.Query("DELETE FROM students WHERE id = ?1").Bind(1, from).Run();
        return {RosterChange::Done, into, kept->classId};
    });
}

// Makes a new student from the chosen attempt and moves to him every attempt of the old one typed
// with the same spelling. The old student has to keep at least one attempt, or the split is
// refused.
RosterResult SqlStorage::SplitStudent(int64_t studentId, int64_t attemptId) {
    return Write([&](SqlDatabase& db) -> RosterResult {
        db.TakeTurn(kRosterTurn);
        if (!FindStudent(db, studentId))
            return {RosterChange::NoSuchStudent};
        std::vector<std::pair<int64_t, Student>> attempts;
        {
            SqlQuery q =
                db.Query("SELECT id, surname, name, class FROM attempts WHERE student_id = ?1");
            q.Bind(1, studentId);
            while (q.Step())
                attempts.push_back({q.Int(0), {q.Text(1), q.Text(2), q.Text(3)}});
        }
        // Searching only this student's attempts also refuses an attempt that exists but belongs
        // to someone else.
        const auto chosen = std::find_if(attempts.begin(), attempts.end(),
                                         [&](const auto& one) { return one.first == attemptId; });
        if (chosen == attempts.end())
            return {RosterChange::NoSuchAttempt};
        const Student typed = chosen->second;
        const std::string spelling = StudentKey(typed);
        // Attempts are grouped by the key of the name typed into them. With keys A, B, A on
        // attempts 1, 2 and 3, choosing 3 moves 1 and 3 and leaves 2; with A on all three, nothing
        // would be left and the answer is OnlySpelling.
        std::vector<int64_t> moving;
        for (const auto& [id, student] : attempts)
            if (StudentKey(student) == spelling)
                moving.push_back(id);
        if (moving.size() == attempts.size())
            return {RosterChange::OnlySpelling};
        // Has to run before the attempts move; their works stay the same, so this one call covers
        // both students.
        BumpWorksOfStudent(db, studentId);
        // The name and the class are those typed into the attempt, so the new student may land in
        // another class than the old one.
        const int64_t made = AddStudent(db, typed);
        for (const int64_t id : moving)
            db.Query("UPDATE attempts SET student_id = ?2 WHERE id = ?1")
                .Bind(1, id)
                .Bind(2, made)
                .Run();
        // Points the spelling to the new student whether or not it was stored before, so that the
        // next join under it finds him; excluded is the row the insert tried to add.
        db.Query("INSERT INTO student_spellings (spelling, student_id) VALUES (?1, ?2) "
                 "ON CONFLICT (spelling) DO UPDATE SET student_id = excluded.student_id")
            .Bind(1, spelling)
            .Bind(2, made)
            .Run();
        // Read back for the class id, which AddStudent found but does not return.
        const std::optional<RosterStudent> split = FindStudent(db, made);
        return {RosterChange::Done, made, split ? split->classId : 0};
    });
}

// Changes the roster entry and, if need be, the class. The names typed into attempts stay as they
// were, and the old spellings are kept, so the student is still found under them.
RosterResult SqlStorage::RenameStudent(int64_t studentId, const Student& name) {
    return Write([&](SqlDatabase& db) -> RosterResult {
        db.TakeTurn(kRosterTurn);
        if (!FindStudent(db, studentId))
            return {RosterChange::NoSuchStudent};
        const std::string spelling = StudentKey(name);
        const std::optional<int64_t> owner = StudentOfSpelling(db, spelling);
        // A spelling that is already the student's own is no obstacle, so he can be renamed back
        // to an earlier name.
        if (owner && *owner != studentId)
            return {RosterChange::Taken};
        // Comes after the checks, because it may add a class, which a refused rename should not
        // leave behind.
        const int64_t classId = ClassFor(db, name.className);
        db.Query("UPDATE students SET class_id = ?2, surname = ?3, name = ?4 WHERE id = ?1")
            .Bind(1, studentId)
            .Bind(2, classId)
            .Bind(3, name.surname)
            .Bind(4, name.name)
            .Run();
        // When the spelling already had an owner, it is this student and its row is there; a
        // second insert would repeat it.
        if (!owner)
            db.Query("INSERT INTO student_spellings (spelling, student_id) VALUES (?1, ?2)")
                .Bind(1, spelling)
                .Bind(2, studentId)
                .Run();
        // Can run after the update here, because a rename leaves the attempts with the same
        // student.
        BumpWorksOfStudent(db, studentId);
        return {RosterChange::Done, studentId, classId};
    });
}

std::pair<int, int> SqlStorage::AttemptScore(int64_t attemptId) {
    return pool_.Run([&](SqlDatabase& db) {
        // Gives the number of answers and how many are right: three answers with two right make
        // {3, 2}. The sum over no rows is NULL, which coalesce turns into 0, so an attempt without
        // answers gives {0, 0}. Tasks not answered are not counted.
        SqlQuery q = db.Query("SELECT count(*), coalesce(sum(is_right), 0) FROM answers "
                              "WHERE attempt_id = ?1");
        q.Bind(1, attemptId);
        return q.Step()
                   ? std::pair<int, int>(static_cast<int>(q.Int(0)), static_cast<int>(q.Int(1)))
                   : std::pair<int, int>();
    });
}

std::vector<RosterStudent> SqlStorage::NotStarted(const Work& work) {
    return pool_.Run([&](SqlDatabase& db) {
        // A work given to a class asks about that class alone. A work without one asks about each
        // class from which somebody has joined: one student from 9А and one from 9Б bring in the
        // rest of both. If nobody has joined such a work, the list is empty. The last condition
        // drops those who have an attempt.
        SqlQuery q =
            db.Query("SELECT s.id, s.class_id, c.name, s.surname, s.name FROM students s "
                     "JOIN classes c ON c.id = s.class_id WHERE s.class_id IN ("
                     "SELECT class_id FROM works WHERE id = ?1 AND class_id IS NOT NULL UNION "
                     "SELECT s2.class_id FROM attempts a JOIN students s2 ON s2.id = a.student_id "
                     "WHERE a.work_id = ?1 AND NOT EXISTS "
                     "(SELECT 1 FROM works WHERE id = ?1 AND class_id IS NOT NULL)) "
                     "AND NOT EXISTS (SELECT 1 FROM attempts a WHERE a.work_id = ?1 AND "
                     "a.student_id = s.id)");
        // Only the id is used; whether the work has a class is read from the database, not from
        // the object passed in.
        q.Bind(1, work.id);
        std::vector<RosterStudent> students;
        while (q.Step())
            students.push_back(ReadRosterStudent(q));
        SortByName(students);
        return students;
    });
}

std::vector<AnsweredTask> SqlStorage::StudentAnswers(int64_t studentId) {
    return pool_.Run([&](SqlDatabase& db) {
        // The join adds to each answer the fragment of its task, matched by attempt and number, so
        // tasks without an answer do not appear. The oldest answers come first; the attempt and
        // the number settle equal times.
        SqlQuery q = db.Query(
            "SELECT x.time, t.kind, t.variant, t.action, x.is_right, x.answer, x.diagnosis, "
            "t.at_stake FROM answers x JOIN tasks t ON t.attempt_id = x.attempt_id AND "
            "t.number = x.number WHERE x.attempt_id IN "
            "(SELECT id FROM attempts WHERE student_id = ?1) ORDER BY x.time, x.attempt_id, "
            "x.number");
        q.Bind(1, studentId);
        std::vector<AnsweredTask> answers;
        // Read by position: the fragment takes columns 1 to 3, the two code lists are 6 and 7.
        while (q.Step())
            answers.push_back({q.Int(0), ReadFragment(q, 1), q.Int(4) != 0, q.Text(5),
                               DiagnosisCodes(q.Text(6)), DiagnosisCodes(q.Text(7))});
        return answers;
    });
}

} // namespace tiklar
