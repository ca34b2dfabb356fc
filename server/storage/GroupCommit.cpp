/*
 * Queues writes from any number of threads and lets one writer thread commit them. Submit queues a
 * write and wakes the writer; Loop moves a group out of the queue and sorts it; Commit runs it
 * without the lock and reports each outcome through Tell. mutex_ guards the queue, the flags and
 * the count, queued_ wakes the writer, and idle_ wakes those waiting in Flush.
 */
#include "GroupCommit.h"

#include <algorithm>

namespace tiklar {

namespace {

// The writer goes on whatever a caller's callback does.
void Tell(const GroupCommit::Done& done, std::exception_ptr failure) {
    // A std::exception that left the writer's thread function would end the whole program.
    try {
        done(std::move(failure));
    } catch (const std::exception&) {
    }
}

} // namespace

// writer_ is the last member, so the mutex, the queue and the flags exist before Loop starts to
// use them.
GroupCommit::GroupCommit(ConnectionPool& pool) : pool_(pool), writer_([this] { Loop(); }) {}

GroupCommit::~GroupCommit() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_one();
    writer_.join();
}

void GroupCommit::Submit(Write write, Done done, int64_t key) {
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back({std::move(write), std::move(done), key});
    }
    queued_.notify_one();
}

void GroupCommit::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

int64_t GroupCommit::Commits() const {
    const std::lock_guard lock(mutex_);
    return commits_;
}

void GroupCommit::Hold() {
    const std::lock_guard lock(mutex_);
    held_ = true;
}

void GroupCommit::Release() {
    {
        const std::lock_guard lock(mutex_);
        // What was queued while held is one group.
        held_ = false;
    }
    queued_.notify_one();
}

std::size_t GroupCommit::Waiting() const {
    const std::lock_guard lock(mutex_);
    return queue_.size();
}

void GroupCommit::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || (!queue_.empty() && !held_); });
        // Empty here means stopping_: a stop first drains the queue, even while held, so 600
        // queued writes still go as 256, 256 and 88.
        if (queue_.empty()) {
            idle_.notify_all();
            return;
        }
        std::deque<Queued> group;
        while (!queue_.empty() && group.size() < kMostAtOnce) {
            group.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
        std::stable_sort(group.begin(), group.end(),
                         [](const Queued& a, const Queued& b) { return a.key < b.key; });
        // Set before the lock is let go, or Flush would see an empty queue and return while the
        // group is still being written.
        busy_ = true;
        lock.unlock();
        Commit(group);
        lock.lock();
        busy_ = false;
        if (queue_.empty())
            idle_.notify_all();
    }
}

void GroupCommit::Commit(std::deque<Queued>& group) {
    bool committed = false;
    try {
        pool_.Run([&](SqlDatabase& db) {
            SqlTransaction transaction(db);
            for (Queued& queued : group)
                queued.write(db);
            transaction.Commit();
        });
        committed = true;
    } catch (...) {
        // Tried one by one below.
    }
    if (committed) {
        {
            const std::lock_guard lock(mutex_);
            ++commits_;
        }
        // The mutex is free here, so a callback may submit another write.
        for (Queued& queued : group)
            Tell(queued.done, nullptr);
        return;
    }
    for (Queued& queued : group) {
        std::exception_ptr failure;
        try {
            pool_.Run([&](SqlDatabase& db) {
                SqlTransaction transaction(db);
                queued.write(db);
                transaction.Commit();
            });
            const std::lock_guard lock(mutex_);
            ++commits_;
        } catch (...) {
            failure = std::current_exception();
        }
        Tell(queued.done, failure);
    }
}

} // namespace tiklar
