#pragma once

#include <string>

namespace tiklar {

// The verdict texts of the results log; each begins with a space.
inline constexpr const char* kRightVerdict = " Тиклар - ответ верный.";
inline constexpr const char* kWrongVerdict = " Тиклар - ответ НЕВЕРНЫЙ.";

// The line of one checked answer without its line end, UTF-8: the regional
// short date, a space, the regional time with seconds, the verdict.
std::string ResultLineText(const std::string& date, const std::string& time, bool right);

} // namespace tiklar
