#include "RandomSource.h"

#include <chrono>
#include <ctime>

namespace tiklar {

uint64_t NanosecondsSinceMidnight() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto sinceEpoch = duration_cast<nanoseconds>(now.time_since_epoch());
    const auto fraction = sinceEpoch - duration_cast<nanoseconds>(std::chrono::seconds(seconds));
    const uint64_t wholeSeconds =
        static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec;
    return wholeSeconds * 1'000'000'000ULL + static_cast<uint64_t>(fraction.count());
}

void TimeSeededRandom::Reseed() { Seed(NanosecondsSinceMidnight()); }

void TimeSeededRandom::Seed(uint64_t seed) { generator_.seed(seed); }

double TimeSeededRandom::Next() {
    // The top 53 bits as a fraction: exactly representable, never 1.0
    // (a floating-point distribution may round up to 1.0 in rare cases).
    return static_cast<double>(generator_() >> 11) * 0x1.0p-53;
}

} // namespace tiklar
