#include "ConnectionPool.h"

namespace tiklar {

ConnectionPool::ConnectionPool(Opener open, int size) : open_(std::move(open)), size_(size) {
    idle_.push_back(open_());
    openCount_ = 1;
}

ConnectionPool::Lease::Lease(ConnectionPool& pool) : pool(pool) {
    std::unique_lock lock(pool.mutex_);
    pool.returned_.wait(lock, [&] { return !pool.idle_.empty() || pool.openCount_ < pool.size_; });
    if (!pool.idle_.empty()) {
        db = std::move(pool.idle_.back());
        pool.idle_.pop_back();
        return;
    }
    // Opened outside the lock: a connection takes a while, and the others
    // need not wait for it.
    ++pool.openCount_;
    lock.unlock();
    try {
        db = pool.open_();
    } catch (...) {
        lock.lock();
        --pool.openCount_;
        pool.returned_.notify_one();
        throw;
    }
}

ConnectionPool::Lease::~Lease() {
    const std::lock_guard lock(pool.mutex_);
    if (db)
        pool.idle_.push_back(std::move(db));
    else
        --pool.openCount_;
    pool.returned_.notify_one();
}

} // namespace tiklar
