#pragma once

#include <cstdint>
#include <string>

#include "RunFragment.h"
#include "TaskState.h"

namespace tiklar {

// Writes down every step of a single-array fragment's run as one line of the
// key: "i = 2: условие выполнено, c = 21, A = 3, 7, 7, 0, ...", with c and
// A[lowBound..highBound] as the step left them.
class KeyTrace final : public FragmentTrace {
public:
    void Step(const TaskState& s, int i, bool held) override;
    // Forgets the steps of the previous task.
    void Clear() { lines_.clear(); }
    // UTF-8, every line ended by CR LF.
    const std::string& lines() const { return lines_; }

private:
    std::string lines_;
};

// The first lines of the key of one run: which file the tasks went to, how many
// there are and the seed that draws the same sheet again; then an empty line.
std::string ComposeKeyHeading(const std::string& sheetName, int taskCount, uint64_t seed);

// The key of one task after its fragment has run: "Задание N. " followed by the
// answer line exactly as the sheet writes it, then the trace (for a two-array
// fragment, how many elements of B are below and above 0), then an empty line.
// UTF-8, every line ended by CR LF.
std::string ComposeKeyEntry(int number, const TaskState& s, const KeyTrace& trace);

} // namespace tiklar
