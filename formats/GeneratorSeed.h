#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tiklar {

// Plain decimal digits from 0 to 2^64 - 1: no sign, no spaces, no other base.
// The seed that draws the same sheet again is written so, and tiklar-sheet's
// counts are.
std::optional<uint64_t> ReadPlainDecimal(std::string_view text);

// Why text is no seed, as tiklar-sheet --seed and the web page's ?seed= say it.
std::string SeedRefusal(std::string_view text);

} // namespace tiklar
