#pragma once

#include <cstdint>

#include "RandomSource.h"

namespace tiklar {

// The random source of a whole sheet: seeded once and never again, so that the
// tasks of one run come from one continuing sequence. Tasks drawn within one
// clock tick therefore never repeat, and the same seed gives the same sheet.
class SheetRandom final : public RandomSource {
public:
    explicit SheetRandom(uint64_t seed) { generator_.Seed(seed); }
    // The draw asks for a fresh seed before every task; the sheet keeps going.
    void Reseed() override {}
    double Next() override { return generator_.Next(); }

private:
    TimeSeededRandom generator_;
};

} // namespace tiklar
