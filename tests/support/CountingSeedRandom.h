#pragma once

#include <cstdint>

#include "RandomSource.h"

namespace tiklar::testing {

// Each draw reseeds with the next number after `seed`, so a sample of draws is
// the same on every run.
class CountingSeedRandom final : public RandomSource {
public:
    explicit CountingSeedRandom(uint64_t seed) : seed_(seed) {}
    void Reseed() override { generator_.Seed(++seed_); }
    double Next() override { return generator_.Next(); }

private:
    TimeSeededRandom generator_;
    uint64_t seed_;
};

} // namespace tiklar::testing
