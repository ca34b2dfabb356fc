#pragma once

#include <string>
#include <string_view>

namespace tiklar {

// UTF-8 text in the single-byte Cyrillic code page of the trainer's files. A
// character the code page lacks becomes the byte 0x1A, as with the desktop's
// encoder, so a file never silently loses a line's length.
std::string ToWindows1251Bytes(std::string_view utf8);

} // namespace tiklar
