/*
 * Answers the server's storage calls from SQLite. A work's id leads to its attempts' answers and
 * waiting join requests, an attempt's id to its tasks and the saving of answers. Sessions,
 * attempts and join requests are looked up by the hash of a token, not by the token itself.
 */
#pragma once

#include <string>

#include "ClassStorage.h"
#include "SqliteDatabase.h"

namespace tiklar {

// The class server's data in one SQLite file: write-ahead log with full
// synchronisation, so that a committed transaction survives a power cut;
// foreign keys on; the schema numbered by PRAGMA user_version and brought up
// to date by the migrations when the file is opened.
class SqliteStorage final : public ClassStorage {
public:
    explicit SqliteStorage(const std::string& path);

    // Empty while no password is set; the login then answers 503 instead of checking anything.
    std::optional<std::string> PasswordHash() override;
    void SetPasswordHash(const std::string& hash) override;

    void AddSession(const std::string& tokenHash, int64_t now, int64_t idleLimit) override;
    bool TouchSession(const std::string& tokenHash, int64_t now, int64_t idleLimit) override;
    void RemoveSession(const std::string& tokenHash) override;

    RecentEvents CountEvents(std::string_view kind, const std::string& key, int64_t since) override;
    void AddEvent(std::string_view kind, const std::string& key, int64_t now,
                  int64_t forgetBefore) override;

    // Empty when the code is already taken: the caller draws another code and calls again.
    std::optional<int64_t> AddWork(const WorkDraft& draft, const std::string& code,
                                   int64_t now) override;
    std::vector<Work> Works() override;
    std::optional<Work> FindWork(int64_t id) override;
    std::optional<Work> FindWorkByCode(const std::string& code) override;
    bool SetWorkClosed(int64_t id, bool closed) override;

    std::optional<int64_t> AddAttempt(const AttemptStart& start, const std::string& tokenHash,
                                      const std::vector<DrawnTask>& tasks) override;
    std::optional<Attempt> FindAttempt(const std::string& tokenHash) override;
    std::optional<Attempt> FindAttemptOf(int64_t workId, const Student& student) override;
    bool AttemptMovedFrom(const std::string& tokenHash) override;
    std::vector<AttemptTask> AttemptTasks(int64_t attemptId) override;
    std::optional<DrawnTask> FindTask(int64_t attemptId, int number) override;
    // The answers of each attempt must come in ascending task order, since the teacher's table
    // walks them once beside the task numbers.
    std::vector<AttemptAnswers> WorkAnswers(int64_t workId) override;
    AnswerSaving SaveAnswer(int64_t attemptId, const GivenAnswer& answer, int64_t now) override;
    void FinishAttempt(int64_t attemptId, int64_t now) override;

    int64_t AddJoinRequest(int64_t attemptId, const std::string& tokenHash,
                           const std::string& browser, int64_t now) override;
    std::optional<JoinRequest> FindJoinRequest(const std::string& tokenHash) override;
    std::vector<JoinRequest> WaitingJoinRequests(int64_t workId) override;
    // False makes the caller answer that the request does not exist or is already decided.
    bool DecideJoinRequest(int64_t id, bool allow) override;
    void HandOverAttempt(const JoinRequest& request, const std::string& newTokenHash) override;

private:
    // Run by the constructor, so that the other methods can count on the current schema.
    void Migrate();
    void FillStudentKeys();
    // Another version of the work's table.
    void BumpWork(int64_t workId);
    void BumpWorkOfAttempt(int64_t attemptId);

    // Opened without SQLite's own mutex, so two threads must not use it at once.
    SqliteDatabase db_;
};

} // namespace tiklar
