#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "DrawnTask.h"

namespace tiklar {

// What the class server keeps: the teacher's password hash and sessions, the
// works, the students' attempts with their tasks and answers, the requests to
// continue an attempt in another browser, and the events its rate limits count. Times are seconds
// since 1970 (UTC); tokens are kept only as their hashes. One interface with
// plain records, so that another SQL database can stand behind it.

enum class WorkMode { Training, Test };

// How the database and the API spell a mode.
inline const char* ModeName(WorkMode mode) {
    return mode == WorkMode::Test ? "test" : "training";
}

struct WorkDraft {
    std::string title;
    int taskCount = 0;
    int lang = -1; // 0 to 4, or -1: the student chooses
    WorkMode mode = WorkMode::Training;
    std::optional<int> timeLimit; // minutes
    // A homework: open until this time (seconds since 1970), never with a
    // time limit; every attempt ends then.
    std::optional<int64_t> due;
    std::string className; // the class it is given to; empty: none named
    // Each student's variant drawn from his own history (AimedDraw).
    bool aimed = false;
};

// A work is open, then closed (no more answers; it may open again), and at
// last its results are shown to the students, after which it stays closed.
struct Work : WorkDraft {
    int64_t id = 0;
    std::string code;
    bool closed = false;
    std::optional<int64_t> closedAt; // when it was last closed
    bool resultsShown = false;
    bool archived = false; // kept, but out of the teacher's list of current works
    int64_t created = 0;
    int students = 0;
    // Grows with every change of what the teacher's table shows: attempts,
    // answers, finishes, join requests, closing and reopening.
    int64_t version = 0;
    std::optional<int64_t> classId; // of className in the roster
};

struct Student {
    std::string surname;
    std::string name;
    std::string className;
};

// What an attempt starts with.
struct AttemptStart {
    int64_t workId = 0;
    Student student;
    int lang = 0;
    uint64_t seed = 0;
    int64_t started = 0;
    // What an aimed draw weighted, as tiklar-sheet's options say it; empty
    // for an ordinary variant.
    std::string aim{};
};

struct Attempt : AttemptStart {
    int64_t id = 0;
    std::optional<int64_t> finished;
    int64_t studentId = 0; // in the roster
};

// When the work's time limit or its due date ends the attempt; nullopt
// without either.
inline std::optional<int64_t> Deadline(const Work& work, const Attempt& attempt) {
    if (work.due)
        return work.due;
    if (!work.timeLimit)
        return std::nullopt;
    return attempt.started + int64_t{*work.timeLimit} * 60;
}

// When the attempt ended: the student finished it, its time ran out, or the
// teacher closed the work; nullopt while it goes on.
inline std::optional<int64_t> EndOf(const Work& work, const Attempt& attempt) {
    if (attempt.finished || !work.closed)
        return attempt.finished;
    return work.closedAt;
}

struct GivenAnswer {
    int task = 0;
    std::string answer; // in the answer format
    bool right = false;
    int64_t time = 0;
    // The codes of the misreadings that give a wrong answer, the most specific
    // first (explain/Misreadings.h), and the lines that tell the student.
    std::vector<std::string> diagnosis{};
    std::string diagnosisText{};
};

// The codes as a column keeps them, one space apart, and back.
inline std::string DiagnosisColumn(const std::vector<std::string>& codes) {
    std::string column;
    for (const std::string& code : codes)
        column += (column.empty() ? "" : " ") + code;
    return column;
}
inline std::vector<std::string> DiagnosisCodes(std::string_view column) {
    std::vector<std::string> codes;
    while (!column.empty()) {
        const std::size_t space = column.find(' ');
        if (space != 0)
            codes.emplace_back(column.substr(0, space));
        column.remove_prefix(space == std::string_view::npos ? column.size() : space + 1);
    }
    return codes;
}

struct AttemptTask {
    DrawnTask drawn;
    std::optional<GivenAnswer> given;
};

struct AttemptAnswers {
    Attempt attempt;
    std::vector<GivenAnswer> answers;    // by task number
    std::vector<FragmentKind> fragments; // of every task, by task number
};

// A class of the roster: a class name as NameKey folds it, shown as first typed.
struct SchoolClass {
    int64_t id = 0;
    std::string name;
    int students = 0;
    int works = 0; // that its students joined or that were given to it
};

// A student of the roster, known across works under one or more spellings
// (StudentKey): the teacher merges, splits and renames, never the server.
struct RosterStudent {
    int64_t id = 0;
    int64_t classId = 0;
    std::string className;
    std::string surname;
    std::string name;
};

// An attempt of the journal, with its student.
struct JournalAttempt {
    int64_t studentId = 0;
    AttemptAnswers record;
};

struct ClassJournalData {
    SchoolClass schoolClass;
    std::vector<RosterStudent> students; // by surname and name
    std::vector<Work> works;             // the oldest first
    std::vector<JournalAttempt> attempts;
};

struct StudentJournalData {
    RosterStudent student;
    std::vector<Work> works;              // of his attempts
    std::vector<AttemptAnswers> attempts; // the oldest first
};

// One answered task of a student, for the aimed draw: when, which fragment,
// the verdict, the misreadings the answer showed and those the task had at stake.
struct AnsweredTask {
    int64_t time = 0;
    FragmentKind fragment;
    bool right = false;
    std::string answer;
    std::vector<std::string> diagnosis;
    std::vector<std::string> atStake;
};

// What a merge, a split or a rename did, or why it did nothing.
enum class RosterChange {
    Done,
    NoSuchStudent,
    NoSuchAttempt,
    OtherClass,
    SameWork,
    OnlySpelling,
    Taken
};
struct RosterResult {
    RosterChange change = RosterChange::Done;
    int64_t student = 0; // the student it leaves (merged into, split off, renamed)
    int64_t classId = 0;
};

enum class JoinState { Waiting, Allowed, Denied, Done };

struct JoinRequest {
    int64_t id = 0;
    int64_t attemptId = 0;
    Student student;
    int64_t time = 0;
    JoinState state = JoinState::Waiting;
    std::string browser; // "Chrome, Android"; empty when not known
};

// How many events of a kind and key a rate limit counts, and when the
// earliest of them happened (0 when there is none).
struct RecentEvents {
    int count = 0;
    int64_t first = 0;
};

// Closed and Finished: the work was closed, or the attempt finished, by the
// time the answer's transaction read it (after the request had looked).
enum class AnswerSaving { Saved, AlreadyAnswered, Closed, Finished };

// Thrown when the database cannot do what was asked (a full disk, a damaged
// file); the request fails, the server goes on.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ClassStorage {
public:
    virtual ~ClassStorage() = default;

    virtual std::optional<std::string> PasswordHash() = 0;
    virtual void SetPasswordHash(const std::string& hash) = 0;

    virtual void AddSession(const std::string& tokenHash, int64_t now, int64_t idleLimit) = 0;
    // Sessions idle for longer than idleLimit end: a new one clears them away,
    // and touching one gives false, as for one that does not exist. Otherwise
    // its idle time starts again (give or take a minute).
    virtual bool TouchSession(const std::string& tokenHash, int64_t now, int64_t idleLimit) = 0;
    virtual void RemoveSession(const std::string& tokenHash) = 0;

    // The events of a kind (failed logins, wrong join codes, joins, the
    // teacher's known browsers) under a key (an address, a work) since the
    // given time.
    virtual RecentEvents CountEvents(std::string_view kind, const std::string& key,
                                     int64_t since) = 0;
    // Records an event and forgets those of its kind older than forgetBefore.
    virtual void AddEvent(std::string_view kind, const std::string& key, int64_t now,
                          int64_t forgetBefore) = 0;
    // Counts the events of the kind under the key since the given time and,
    // when fewer than `most`, records one more; in one transaction that takes
    // its turn with the others of that kind and key, also on other servers,
    // so that requests at the same moment cannot pass a limit together.
    // Returns what was counted before; the event was recorded when its count
    // is below `most`.
    virtual RecentEvents TakeEvent(std::string_view kind, const std::string& key, int64_t now,
                                   int64_t since, int most, int64_t forgetBefore) = 0;
    // Forgets one event of the kind under the key recorded at that time.
    virtual void ReturnEvent(std::string_view kind, const std::string& key, int64_t time) = 0;

    // nullopt when another work has that code already.
    virtual std::optional<int64_t> AddWork(const WorkDraft& draft, const std::string& code,
                                           int64_t now) = 0;
    virtual std::vector<Work> Works() = 0;
    virtual std::optional<Work> FindWork(int64_t id) = 0;
    virtual std::optional<Work> FindWorkByCode(const std::string& code) = 0;
    // False when there is no such work, or when it is to open again but its
    // results have been shown. Closing keeps the time of the close.
    virtual bool SetWorkClosed(int64_t id, bool closed, int64_t now) = 0;
    // Closes the work for good and shows the students their results; false
    // when there is no such work or its results are shown already.
    virtual bool ShowResults(int64_t id, int64_t now) = 0;
    // False when there is no such work.
    virtual bool SetWorkArchived(int64_t id, bool archived) = 0;

    // Students are the same when their StudentKey is (StudentName.h): a name
    // that only looks like another is taken for it.
    // The attempt and all its tasks in one transaction; nullopt when the work
    // has an attempt of that student already.
    virtual std::optional<int64_t> AddAttempt(const AttemptStart& start,
                                              const std::string& tokenHash,
                                              const std::vector<DrawnTask>& tasks) = 0;
    virtual std::optional<Attempt> FindAttempt(const std::string& tokenHash) = 0;
    virtual std::optional<Attempt> FindAttemptOf(int64_t workId, const Student& student) = 0;
    // True when an attempt held by this token went on in another browser.
    virtual bool AttemptMovedFrom(const std::string& tokenHash) = 0;
    virtual std::vector<AttemptTask> AttemptTasks(int64_t attemptId) = 0;
    // One task of an attempt, numbered from 1; nullopt when it has no such task.
    virtual std::optional<DrawnTask> FindTask(int64_t attemptId, int number) = 0;
    // Every attempt of a work with its answers, in the order the students joined.
    virtual std::vector<AttemptAnswers> WorkAnswers(int64_t workId) = 0;
    // One transaction; it has committed when this returns.
    virtual AnswerSaving SaveAnswer(int64_t attemptId, const GivenAnswer& answer, int64_t now) = 0;
    // The same without waiting: done is called, on another thread, once the
    // answer's transaction has committed, or with nullopt when it failed. The
    // work is the attempt's.
    using AnswerSaved = std::function<void(std::optional<AnswerSaving>)>;
    virtual void QueueAnswer(int64_t /*workId*/, int64_t attemptId, const GivenAnswer& answer,
                             int64_t now, AnswerSaved done) {
        std::optional<AnswerSaving> saved;
        try {
            saved = SaveAnswer(attemptId, answer, now);
        } catch (const StorageError&) {
        }
        done(saved);
    }
    // Returns once every queued answer has been told how it went.
    virtual void FinishQueued() {}
    // The first finish counts.
    virtual void FinishAttempt(int64_t attemptId, int64_t now) = 0;

    virtual int64_t AddJoinRequest(int64_t attemptId, const std::string& tokenHash,
                                   const std::string& browser, int64_t now) = 0;
    virtual std::optional<JoinRequest> FindJoinRequest(const std::string& tokenHash) = 0;
    virtual std::vector<JoinRequest> WaitingJoinRequests(int64_t workId) = 0;
    // False when there is no such request waiting.
    virtual bool DecideJoinRequest(int64_t id, bool allow) = 0;
    // The attempt of an allowed request moves to the token of the browser that
    // asked; the old browser's token stops working. One transaction.
    virtual void HandOverAttempt(const JoinRequest& request, const std::string& newTokenHash) = 0;

    // The roster. A join finds its student by the spelling, or adds him (and
    // his class) in the attempt's own transaction.
    // The classes with a student or a work, by name.
    virtual std::vector<SchoolClass> Classes() = 0;
    // The student a join under that name would find; nullopt for a new one.
    virtual std::optional<int64_t> StudentOfName(const Student& student) = 0;
    virtual std::optional<ClassJournalData> ClassJournal(int64_t classId) = 0;
    virtual std::optional<StudentJournalData> StudentJournal(int64_t studentId) = 0;
    // Every attempt and spelling of `from` goes to `into`; refused across
    // classes and where both have an attempt in one work.
    virtual RosterResult MergeStudents(int64_t from, int64_t into) = 0;
    // The spelling of the attempt, and the student's attempts under it,
    // become a student of their own.
    virtual RosterResult SplitStudent(int64_t studentId, int64_t attemptId) = 0;
    // The name the journal shows; the new spelling becomes the student's.
    virtual RosterResult RenameStudent(int64_t studentId, const Student& name) = 0;
    // How many tasks of the attempt are answered, and how many right.
    virtual std::pair<int, int> AttemptScore(int64_t attemptId) = 0;
    // The roster's students of the work's class (or of its students'
    // classes when it names none) who have not joined it.
    virtual std::vector<RosterStudent> NotStarted(const Work& work) = 0;
    // Every answered task of the student, in the order of the answers.
    virtual std::vector<AnsweredTask> StudentAnswers(int64_t studentId) = 0;
};

} // namespace tiklar
