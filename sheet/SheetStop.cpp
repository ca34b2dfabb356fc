#include "SheetStop.h"

#include <csignal>

namespace tiklar {

namespace {

// The only kind of object a signal handler may set.
volatile std::sig_atomic_t stopSignal = 0;

} // namespace

void RequestSheetStop(int signal) noexcept {
    stopSignal = signal;
}

int SheetStopSignal() noexcept {
    return stopSignal;
}

} // namespace tiklar
