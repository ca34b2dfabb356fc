/*
 * Lets a test name just the parameters that matter to it with designated initializers and builds a
 * TaskState from them, casting each int to uint8_t or int16_t.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "TaskState.h"

namespace tiklar::testing {

// The drawn parameters of a task, set directly instead of through the draw.
struct TaskParams {
    int kind = 1;
    int variant = 0;
    int action = 0;
    int side = 0;
    int lowBound = 1;
    int highBound = 10;
    int c = 0;
    int m = 0;
    int k = 0;
    int count = 20;
    std::vector<int> values = {}; // A[lowBound], A[lowBound + 1], ...
};

inline TaskState MakeTask(const TaskParams& p) {
    TaskState s;
    s.kind = static_cast<uint8_t>(p.kind);
    s.variant = static_cast<uint8_t>(p.variant);
    s.action = static_cast<uint8_t>(p.action);
    s.side = static_cast<uint8_t>(p.side);
    s.lowBound = static_cast<uint8_t>(p.lowBound);
    s.highBound = static_cast<uint8_t>(p.highBound);
    s.c = static_cast<int16_t>(p.c);
    s.m = static_cast<int16_t>(p.m);
    s.k = static_cast<int16_t>(p.k);
    s.count = static_cast<uint8_t>(p.count);
    // The first value goes to index lowBound, not 0: with lowBound 1 and values {5, 0, 3}, a[1] =
    // 5, a[2] = 0 and a[3] = 3.
    for (std::size_t n = 0; n < p.values.size(); ++n)
        s.a[static_cast<std::size_t>(p.lowBound) + n] = static_cast<int16_t>(p.values[n]);
    return s;
}

} // namespace tiklar::testing
