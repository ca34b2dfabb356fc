#pragma once

#include <string>
#include <string_view>

namespace tiklar {

// The log keeps at most this many lines, newest first, whoever wrote them.
inline constexpr int kResultsLogLimit = 499;

// The results log held as one text, where a browser keeps it: line first,
// then the first 498 lines of log. A line of log ends at CR LF, LF or CR;
// every line of the result ends with CR LF, its other characters unchanged.
std::string PrependToLogText(std::string_view log, std::string_view line);

} // namespace tiklar
