#pragma once

#include <cstdint>

#include "RandomSource.h"

namespace tiklar::bench {

// Each draw reseeds with the next number, so every run measures the same tasks.
class CountingSeedRandom final : public RandomSource {
public:
    void Reseed() override { generator_.Seed(++seed_); }
    double Next() override { return generator_.Next(); }

private:
    TimeSeededRandom generator_;
    uint64_t seed_ = 0;
};

} // namespace tiklar::bench
