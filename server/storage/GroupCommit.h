#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <variant>

#include "ConnectionPool.h"

namespace tiklar {

// One writer thread that commits writes in groups: as soon as it is free it
// takes everything queued meanwhile (at most kMostAtOnce writes) into one
// transaction, so that one wait for the disk serves them all. No write waits
// for others to come: on a quiet day an answer waits for its own sync alone,
// and under load the group grows by itself with the time the last sync took. Each write is told it
// is done only after the commit that holds it has returned. When a group's commit fails, its writes
// are tried one by one, so that one bad write does not take the others with it. The storage decides
// which writes come here: on SQLite every one, on a database server the answers.
class GroupCommit {
public:
    static constexpr std::size_t kMostAtOnce = 256;

    // A piece of work inside the group's transaction; it keeps its own result
    // and may run twice (alone, after a failed group).
    using Write = std::function<void(SqlDatabase&)>;
    // Called on the writer thread once the write's transaction has ended:
    // with nothing when it committed, else with what made it fail.
    using Done = std::function<void(std::exception_ptr failure)>;

    explicit GroupCommit(ConnectionPool& pool);
    // Commits what is queued, then stops.
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // A group runs its writes in the order of their keys, those of one key in
    // the order they came: writes that lock rows by the key (the answers, by
    // their work) then take them in one order on every server, so that two
    // groups never wait for each other.
    void Submit(Write write, Done done, int64_t key = 0);
    // Runs the work in the next group and returns its result once that group
    // has committed; what made it fail is thrown here. Not for the writer's
    // own thread.
    template <typename Work> auto Run(Work&& work);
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
        int64_t key = 0;
    };
    void Loop();
    void Commit(std::deque<Queued>& group);

    ConnectionPool& pool_;
    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable idle_;
    bool busy_ = false;
    std::deque<Queued> queue_;
    bool stopping_ = false;
    bool held_ = false;
    int64_t commits_ = 0;
    std::thread writer_;
};

template <typename Work> auto GroupCommit::Run(Work&& work) {
    using Result = std::invoke_result_t<Work&, SqlDatabase&>;
    std::promise<void> ended;
    std::future<void> end = ended.get_future();
    std::conditional_t<std::is_void_v<Result>, std::monostate, std::optional<Result>> result;
    Submit(
        [&](SqlDatabase& db) {
            if constexpr (std::is_void_v<Result>)
                work(db);
            else
                result = work(db);
        },
        [&](std::exception_ptr failure) {
            if (failure)
                ended.set_exception(failure);
            else
                ended.set_value();
        });
    end.get();
    if constexpr (!std::is_void_v<Result>)
        return std::move(*result);
}

} // namespace tiklar
