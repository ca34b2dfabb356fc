#pragma once

#include <stdexcept>
#include <vector>

#include "RandomSource.h"

namespace tiklar::testing {

// Plays back the given values in order and counts what was taken, so a test
// can check every formula and the number of values a draw consumes.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<double> values) : values_(std::move(values)) {}

    void Reseed() override { ++reseeds; }
    double Next() override {
        if (taken >= values_.size())
            throw std::out_of_range("the draw asked for more values than scripted");
        return values_[taken++];
    }

    std::size_t taken = 0;
    int reseeds = 0;

private:
    std::vector<double> values_;
};

} // namespace tiklar::testing
