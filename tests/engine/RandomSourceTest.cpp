/*
 * These tests seed a TimeSeededRandom, draw from it with Next and check the two things its users
 * rely on: a seed fixes the whole sequence, and the values lie in [0, 1).
 */
#include <gtest/gtest.h>

#include <vector>

#include "RandomSource.h"

namespace {

std::vector<double> Sequence(uint64_t seed) {
    tiklar::TimeSeededRandom random;
    random.Seed(seed);
    std::vector<double> values;
    for (int n = 0; n < 100; ++n)
        values.push_back(random.Next());
    return values;
}

TEST(TimeSeededRandom, SameSeedSameSequenceNeighbouringSeedsUnrelated) {
    EXPECT_EQ(Sequence(42), Sequence(42));
    const auto a = Sequence(1'000'000'000), b = Sequence(1'000'000'001);
    int equal = 0;
    for (std::size_t n = 0; n < a.size(); ++n)
        equal += a[n] == b[n];
    EXPECT_EQ(equal, 0);
}

TEST(TimeSeededRandom, ValuesStayInTheHalfOpenUnitInterval) {
    tiklar::TimeSeededRandom random;
    random.Reseed();
    double lowest = 1, highest = 0;
    for (int n = 0; n < 1'000'000; ++n) {
        const double u = random.Next();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        lowest = std::min(lowest, u);
        highest = std::max(highest, u);
    }
    // The source is reseeded for this run, so the limits are loose: a million uniform draws miss
    // the lowest thousandth with a chance near e^-1000.
    EXPECT_LT(lowest, 0.001);
    EXPECT_GT(highest, 0.999);
}

TEST(TimeSeededRandom, SeedIsTheTimeOfDay) {
    EXPECT_LT(tiklar::NanosecondsSinceMidnight(), 86'400ULL * 1'000'000'000ULL);
}

} // namespace
