#pragma once

#include <string>
#include <string_view>

namespace tiklar {

// UTF-8 text in the single-byte Cyrillic code page of the trainer's files. A
// character the code page lacks becomes the byte 0x1A, as with the desktop's
// encoder; characters that are never shown, such as a zero-width space, are
// left out as it leaves them out.
std::string ToWindows1251Bytes(std::string_view utf8);

// Bytes of the code page as UTF-8 text. The one byte the code page leaves
// unassigned, 0x98, becomes U+0098, as with the desktop's decoder.
std::string FromWindows1251Bytes(std::string_view bytes);

} // namespace tiklar
