#pragma once

#include <string>
#include <string_view>

namespace tiklar {

// The browser and system a User-Agent names, as a teacher would say them:
// "Chrome, Android", "Safari, iOS", "Firefox, Windows". Only names from a
// fixed list come out, never the header's own text; empty when neither is
// recognised.
std::string BrowserName(std::string_view userAgent);

} // namespace tiklar
