#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "ConnectionPool.h"

namespace tiklar {

// One writer thread that commits writes in groups: what has queued within
// kWindow of the first one, or kMostAtOnce writes, goes into one transaction,
// so that one wait for the disk serves them all. Each write is told it is done
// only after the commit that holds it has returned. When a group's commit
// fails, its writes are tried one by one, so that one bad write does not take
// the others with it.
class GroupCommit {
public:
    static constexpr std::chrono::milliseconds kWindow{2};
    static constexpr std::size_t kMostAtOnce = 64;

    // A piece of work inside the group's transaction; it keeps its own result
    // and may run twice (alone, after a failed group).
    using Write = std::function<void(SqlDatabase&)>;
    // Called on the writer thread: true once committed, false when it failed.
    using Done = std::function<void(bool committed)>;

    explicit GroupCommit(ConnectionPool& pool);
    // Commits what is queued, then stops.
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    void Submit(Write write, Done done);
    // Returns once everything submitted so far is done.
    void Flush();
    // The transactions committed so far.
    int64_t Commits() const;

    // For tests: while held, the writer takes no group, so that writes sent
    // together are all queued before it looks; Waiting() says how many wait.
    void Hold();
    void Release();
    std::size_t Waiting() const;

private:
    struct Queued {
        Write write;
        Done done;
    };
    void Loop();
    void Commit(std::deque<Queued>& group);

    ConnectionPool& pool_;
    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable idle_;
    bool busy_ = false;
    std::deque<Queued> queue_;
    std::chrono::steady_clock::time_point firstQueued_;
    bool stopping_ = false;
    bool held_ = false;
    int64_t commits_ = 0;
    std::thread writer_;
};

} // namespace tiklar
