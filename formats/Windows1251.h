#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace tiklar {

// Every line the trainer and tiklar-sheet write into a text file ends with
// these two bytes.
inline constexpr std::string_view kLineEnd = "\r\n";

// UTF-8 text in the single-byte Cyrillic code page of the trainer's files. A
// character the code page lacks becomes the byte 0x1A, as with the desktop's
// encoder; characters that are never shown, such as a zero-width space, are
// left out as it leaves them out. No character takes more bytes in the code
// page than in UTF-8, so out needs room for utf8.size() bytes; the result is
// the end of what was written.
char* EncodeWindows1251(char* out, std::string_view utf8);

// The same for text whose lines end in LF: each LF is written as CR LF. out
// needs room for RoomForLines(utf8) bytes.
char* EncodeWindows1251Lines(char* out, std::string_view utf8);
std::size_t RoomForLines(std::string_view utf8);

// Encodes text straight into the end of bytes: room for all of it is made
// once, each piece is encoded into that room, and what is left of it is cut off
// when the writer goes. The room given must hold every piece written.
class Windows1251Writer {
public:
    Windows1251Writer(std::string& bytes, std::size_t room);
    Windows1251Writer(const Windows1251Writer&) = delete;
    Windows1251Writer& operator=(const Windows1251Writer&) = delete;
    ~Windows1251Writer();

    // Room: utf8.size().
    void Text(std::string_view utf8) { out_ = EncodeWindows1251(out_, utf8); }
    // Room: RoomForLines(utf8).
    void Lines(std::string_view utf8) { out_ = EncodeWindows1251Lines(out_, utf8); }
    // Room: the bytes themselves, which are the same in the code page.
    void Ascii(std::string_view ascii) { out_ = std::copy(ascii.begin(), ascii.end(), out_); }
    void LineEnd() { Ascii(kLineEnd); }

private:
    std::string& bytes_;
    char* out_;
};

void AppendWindows1251(std::string& bytes, std::string_view utf8);
void AppendWindows1251Lines(std::string& bytes, std::string_view utf8);
std::string ToWindows1251Bytes(std::string_view utf8);

} // namespace tiklar
