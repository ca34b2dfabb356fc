#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "SqlDatabase.h"

namespace tiklar {

// The connections of one server process: each request takes one for its
// work and gives it back; at most `size` are open, and a request waits for
// one when all are taken. A connection found lost is dropped, and the work is
// tried once more on a new one; a second loss reaches the caller. Work that
// the database undid because it crossed another transaction is tried again.
class ConnectionPool {
public:
    using Opener = std::function<std::unique_ptr<SqlDatabase>()>;
    // Opens the first connection at once, so that a database that cannot be
    // reached is known at start.
    ConnectionPool(Opener open, int size);

    template <typename Work> auto Run(Work&& work) {
        for (int attempt = 1;; ++attempt) {
            Lease lease(*this);
            try {
                return work(*lease.db);
            } catch (const LostConnection&) {
                lease.db.reset();
                if (attempt >= 2)
                    throw;
            } catch (const CrossedTransaction&) {
                // Undone whole by the database; a few more tries let the
                // crossing one finish first.
                if (attempt >= kCrossedTries)
                    throw;
            }
        }
    }

private:
    static constexpr int kCrossedTries = 5;

    struct Lease {
        explicit Lease(ConnectionPool& pool);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ConnectionPool& pool;
        std::unique_ptr<SqlDatabase> db; // reset when lost
    };

    Opener open_;
    const int size_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<SqlDatabase>> idle_;
    int openCount_ = 0;
};

} // namespace tiklar
