#pragma once

#include <cstddef>
#include <cstdint>

namespace tiklar {

// The languages a fragment is shown in, in the one order every list of them
// keeps: the listing's columns, the window's list, the tasks file, a task's
// langIndex and an attempt's lang. What each is called and how it is written
// is in listings/Languages.h.
enum class Language : uint8_t { Pascal, Algorithmic, Basic, Cpp, Python };

inline constexpr int kLanguageCount = 5;

// The language's place in every list kept in that order.
constexpr std::size_t IndexOf(Language language) {
    return static_cast<std::size_t>(language);
}

} // namespace tiklar
