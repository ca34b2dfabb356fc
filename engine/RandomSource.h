#pragma once

#include <cstdint>

namespace tiklar {

// Where the draw takes its uniform values from. The product reseeds from the
// time of day; tests feed scripted values.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Called at the start of every new task.
    virtual void Reseed() = 0;
    // The next uniform value u with 0 <= u < 1.
    virtual double Next() = 0;
};

// Seconds since local midnight with their fraction, in nanoseconds.
uint64_t NanosecondsSinceMidnight();

// A generator reseeded from the time of day. Its state is one 64-bit word
// (the SplitMix64 sequence), so reseeding at every task costs nothing, and
// seeds one nanosecond apart still give unrelated sequences.
class TimeSeededRandom final : public RandomSource {
public:
    void Reseed() override;
    double Next() override;
    // Starts a reproducible sequence, for drawing the same sheet again.
    void Seed(uint64_t seed);

private:
    uint64_t NextBits();

    uint64_t state_ = 0;
};

} // namespace tiklar
