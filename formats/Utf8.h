#pragma once

#include <string>
#include <string_view>

namespace tiklar {

// Code points of UTF-8 text; a byte that does not start a valid sequence
// becomes U+FFFD, so nothing is lost silently and nothing is read twice.
std::u32string DecodeUtf8(std::string_view text);

void AppendUtf8(std::string& text, char32_t codePoint);

} // namespace tiklar
