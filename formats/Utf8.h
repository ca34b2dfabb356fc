#pragma once

#include <string>
#include <string_view>

namespace tiklar {

// The code point that starts at pos, which then moves past it; a byte that
// does not start a valid sequence gives U+FFFD. pos must be inside text.
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

// Code points of UTF-8 text; a byte that does not start a valid sequence
// becomes U+FFFD, so nothing is lost silently and nothing is read twice.
std::u32string DecodeUtf8(std::string_view text);

void AppendUtf8(std::string& text, char32_t codePoint);

} // namespace tiklar
