/*
 * Parses an unsigned 64-bit decimal that must fill the whole text, and words the refusal with the
 * limit of that same type.
 */
#include "GeneratorSeed.h"

#include <charconv>
#include <limits>

namespace tiklar {

std::optional<uint64_t> ReadPlainDecimal(std::string_view text) {
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // 12x stops early without an error, so the end is compared too; 2^64 reports out of range.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::string SeedRefusal(std::string_view text) {
    return "Начальное значение генератора должно быть целым числом от 0 до " +
           std::to_string(std::numeric_limits<uint64_t>::max()) + ", а не \"" + std::string(text) +
           "\".";
}

} // namespace tiklar
