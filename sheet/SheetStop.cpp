#include "SheetStop.h"

#include <atomic>

namespace tiklar {

namespace {

// Set by a signal handler on one thread and read by the writers on others: a
// lock-free atomic is both safe in a handler and seen by every thread.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

} // namespace

void RequestSheetStop(int signal) noexcept {
    stopSignal.store(signal, std::memory_order_relaxed);
}

int SheetStopSignal() noexcept {
    return stopSignal.load(std::memory_order_relaxed);
}

} // namespace tiklar
