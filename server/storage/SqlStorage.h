#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ClassStorage.h"
#include "ConnectionPool.h"
#include "GroupCommit.h"

namespace tiklar {

// The database was written by a newer program: it is left as it is.
class NewerSchema : public StorageError {
public:
    using StorageError::StorageError;
};

// The class server's data in an SQL database, the same statements and the
// same numbered schema on every database: foreign keys on, each request that
// writes one transaction, the schema brought up to date by the migrations
// when the storage opens. Every call takes a connection of the pool; a lost
// one is replaced and the call tried once more. Answers go to one writer
// thread that commits what has queued in groups (GroupCommit), on SQLite every
// write does; a call returns once the commit that holds its write has.
class SqlStorage : public ClassStorage {
public:
    std::optional<std::string> PasswordHash() override;
    void SetPasswordHash(const std::string& hash) override;
    // The first password of a new database: stored only while none is, in
    // its turn, so that servers starting at once on it write one hash. The
    // hash is made only when it is stored; false when one was there already.
    // makeHash gives nullopt when the memory for it cannot be had, which
    // throws std::bad_alloc out of here.
    bool SetFirstPasswordHash(const std::function<std::optional<std::string>()>& makeHash);

    void AddSession(const std::string& tokenHash, int64_t now, int64_t idleLimit) override;
    bool TouchSession(const std::string& tokenHash, int64_t now, int64_t idleLimit) override;
    void RemoveSession(const std::string& tokenHash) override;

    RecentEvents CountEvents(std::string_view kind, const std::string& key, int64_t since) override;
    void AddEvent(std::string_view kind, const std::string& key, int64_t now,
                  int64_t forgetBefore) override;
    RecentEvents TakeEvent(std::string_view kind, const std::string& key, int64_t now,
                           int64_t since, int most, int64_t forgetBefore) override;
    void ReturnEvent(std::string_view kind, const std::string& key, int64_t time) override;

    std::optional<int64_t> AddWork(const WorkDraft& draft, const std::string& code,
                                   int64_t now) override;
    std::vector<Work> Works() override;
    std::optional<Work> FindWork(int64_t id) override;
    std::optional<Work> FindWorkByCode(const std::string& code) override;
    bool SetWorkClosed(int64_t id, bool closed, int64_t now) override;
    bool ShowResults(int64_t id, int64_t now) override;
    bool SetWorkArchived(int64_t id, bool archived) override;

    std::optional<int64_t> AddAttempt(const AttemptStart& start, const std::string& tokenHash,
                                      const std::vector<DrawnTask>& tasks) override;
    std::optional<Attempt> FindAttempt(const std::string& tokenHash) override;
    std::optional<Attempt> FindAttemptOf(int64_t workId, const Student& student) override;
    bool AttemptMovedFrom(const std::string& tokenHash) override;
    std::vector<AttemptTask> AttemptTasks(int64_t attemptId) override;
    std::optional<DrawnTask> FindTask(int64_t attemptId, int number) override;
    std::vector<AttemptAnswers> WorkAnswers(int64_t workId) override;
    AnswerSaving SaveAnswer(int64_t attemptId, const GivenAnswer& answer, int64_t now) override;
    // Committed in a group with the answers queued at the same moment.
    void QueueAnswer(int64_t workId, int64_t attemptId, const GivenAnswer& answer, int64_t now,
                     AnswerSaved done) override;
    void FinishQueued() override { group_.Flush(); }
    void FinishAttempt(int64_t attemptId, int64_t now) override;

    int64_t AddJoinRequest(int64_t attemptId, const std::string& tokenHash,
                           const std::string& browser, int64_t now) override;
    std::optional<JoinRequest> FindJoinRequest(const std::string& tokenHash) override;
    std::vector<JoinRequest> WaitingJoinRequests(int64_t workId) override;
    bool DecideJoinRequest(int64_t id, bool allow) override;
    void HandOverAttempt(const JoinRequest& request, const std::string& newTokenHash) override;

    std::vector<SchoolClass> Classes() override;
    std::optional<int64_t> StudentOfName(const Student& student) override;
    std::optional<ClassJournalData> ClassJournal(int64_t classId) override;
    std::optional<StudentJournalData> StudentJournal(int64_t studentId) override;
    RosterResult MergeStudents(int64_t from, int64_t into) override;
    RosterResult SplitStudent(int64_t studentId, int64_t attemptId) override;
    RosterResult RenameStudent(int64_t studentId, const Student& name) override;
    std::pair<int, int> AttemptScore(int64_t attemptId) override;
    std::vector<RosterStudent> NotStarted(const Work& work) override;
    std::vector<AnsweredTask> StudentAnswers(int64_t studentId) override;

    // The schema's number that this program writes.
    static int64_t CurrentSchema();
    // The schema's number of the database; nothing is written.
    int64_t SchemaVersion();
    // Brings the schema up to date; NewerSchema when the database is of a
    // newer program. Returns the number it had.
    int64_t Migrate();
    // The schema's steps from one number to another, inside the caller's
    // transaction: also how a test makes the data of an older program.
    static void StepSchema(SqlDatabase& db, int64_t from, int64_t to);
    // For work over the tables themselves (the import of a school's data).
    ConnectionPool& Connections() { return pool_; }
    // The writer that commits the writes in groups.
    GroupCommit& GroupWriter() { return group_; }

protected:
    // Which writes the writer commits in groups. On SQLite every write, which
    // waits for the disk and for the file's one writer anyway. On a database
    // server, whose concurrent commits share their flush of the log already,
    // the answers; other writes are transactions of their own, so that a
    // server's joins do not queue behind one connection.
    enum class Grouping { EveryWrite, Answers };
    // A StorageError when the database cannot be reached.
    SqlStorage(ConnectionPool::Opener open, int connections, Grouping grouping);

private:
    // A write of a request, in a group or on its own as grouping_ says;
    // returns once it has committed.
    template <typename Work> auto Write(Work&& work);

    ConnectionPool pool_;
    GroupCommit group_{pool_};
    const Grouping grouping_;
};

} // namespace tiklar
