#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "ByteBuffer.h"

namespace tiklar {

// Every line the trainer and tiklar-sheet write into a text file ends with
// these two bytes.
inline constexpr std::string_view kLineEnd = "\r\n";

// UTF-8 text in the single-byte Cyrillic code page of the trainer's files. A
// character the code page lacks becomes the byte 0x1A, as with the desktop's
// encoder; characters that are never shown, such as a zero-width space, are
// left out as it leaves them out.
//
// The writer encodes text straight into the end of bytes: room for all of it
// is made once, each piece is encoded into that room, and what is left of it
// is cut off when the writer goes. The room given must hold every piece
// written; no character takes more bytes in the code page than in UTF-8. A
// piece whose room is not left throws std::length_error before a byte of it
// is written, in every build: a miscounted room is a fault of the caller, and
// nothing is ever written past the room.
class Windows1251Writer {
public:
    Windows1251Writer(std::string& bytes, std::size_t room);
    // The same into a buffer of a file's chunk, whose room is not zero-filled.
    Windows1251Writer(ByteBuffer& bytes, std::size_t room);
    Windows1251Writer(const Windows1251Writer&) = delete;
    Windows1251Writer& operator=(const Windows1251Writer&) = delete;
    ~Windows1251Writer();

    // Room: utf8.size().
    void Text(std::string_view utf8);
    // Text whose lines end in LF, each written as CR LF. Room: 2 * utf8.size().
    void Lines(std::string_view utf8);
    // Room: the bytes themselves, which are the same in the code page.
    void Ascii(std::string_view ascii) {
        out_ = std::copy(ascii.begin(), ascii.end(), Room(ascii.size()));
    }
    void LineEnd() { Ascii(kLineEnd); }

private:
    // out_, once size bytes are known to fit before end_.
    char* Room(std::size_t size) const {
        if (size > static_cast<std::size_t>(end_ - out_))
            RoomMiscounted();
        return out_;
    }
    [[noreturn]] static void RoomMiscounted();

    std::string* string_ = nullptr;
    ByteBuffer* buffer_ = nullptr;
    char* out_;
    char* end_;
};

std::string ToWindows1251Bytes(std::string_view utf8);

// Bytes of the code page as UTF-8 text. The one byte the code page leaves
// unassigned, 0x98, becomes U+0098, as with the desktop's decoder.
std::string FromWindows1251Bytes(std::string_view bytes);

} // namespace tiklar
