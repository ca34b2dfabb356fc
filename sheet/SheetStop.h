#pragma once

namespace tiklar {

// A stop of tiklar-sheet asked for by a signal (Ctrl+C). The run looks at it
// between tasks and between the blocks it copies, and ends with both files as
// they were before it started.

// Safe to call from a signal handler.
void RequestSheetStop(int signal) noexcept;

// The signal that asked for the stop; 0 while none has.
int SheetStopSignal() noexcept;

} // namespace tiklar
