/*
 * Supplies uniform values in [0, 1) from a 64-bit state, seeded from the local time of day or set
 * explicitly. Each draw advances the state and mixes a copy of it, so equal seeds replay equal
 * sequences.
 */
#include "RandomSource.h"

#include <chrono>
#include <ctime>

namespace tiklar {

uint64_t NanosecondsSinceMidnight() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds); // the same, with its arguments the other way round
#else
    localtime_r(&seconds, &local);
#endif
    const auto sinceEpoch = duration_cast<nanoseconds>(now.time_since_epoch());
    // Taking off the whole seconds leaves the part below one second, which local time does not
    // carry.
    const auto fraction = sinceEpoch - duration_cast<nanoseconds>(std::chrono::seconds(seconds));
    const uint64_t wholeSeconds =
        static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec;
    return wholeSeconds * 1'000'000'000ULL + static_cast<uint64_t>(fraction.count());
}

void TimeSeededRandom::Reseed() {
    Seed(NanosecondsSinceMidnight());
}

void TimeSeededRandom::Seed(uint64_t seed) {
    state_ = seed;
}

uint64_t TimeSeededRandom::NextBits() {
    // The step is odd, so the state passes through all 2^64 values before it repeats.
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double TimeSeededRandom::Next() {
    // The top 53 bits as a fraction: exactly representable, never 1.0.
    return static_cast<double>(NextBits() >> 11) * 0x1.0p-53;
}

} // namespace tiklar
