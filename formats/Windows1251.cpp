#include "Windows1251.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "Utf8.h"

namespace tiklar {

namespace {

constexpr unsigned char kSubstitute = 0x1A;

// The characters of the bytes 0x80 to 0xBF; 0xC0 to 0xFF are А to я in order.
constexpr std::array<char16_t, 64> kUpperHalf{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// The byte of every character the code page holds, and the substitute for
// every other character in the same ranges.
struct CodePageTable {
    static constexpr char32_t kSignsStart = 0x2000;

    // U+0000 to U+07FF: every character of one or two UTF-8 bytes.
    std::array<unsigned char, 0x800> low{};
    // U+2000 to U+21FF: the dashes, quotes and signs the code page holds.
    std::array<unsigned char, 0x200> signs{};

    constexpr CodePageTable() {
        low.fill(kSubstitute);
        signs.fill(kSubstitute);
        for (char32_t point = 0; point < 0x80; ++point)
            Put(point, static_cast<unsigned char>(point));
        for (char32_t point = 0x0410; point <= 0x044F; ++point)
            Put(point, static_cast<unsigned char>(0xC0 + (point - 0x0410)));
        for (std::size_t n = 0; n < kUpperHalf.size(); ++n)
            Put(kUpperHalf[n], static_cast<unsigned char>(0x80 + n));
    }

    constexpr void Put(char32_t point, unsigned char byte) {
        if (point < low.size())
            low[point] = byte;
        else if (point - kSignsStart < signs.size())
            signs[point - kSignsStart] = byte;
        else
            throw "a character of the code page outside the table"; // stops the compilation
    }

    constexpr unsigned char Byte(char32_t point) const {
        if (point < low.size())
            return low[point];
        if (point - kSignsStart < signs.size())
            return signs[point - kSignsStart];
        return kSubstitute;
    }
};

constexpr CodePageTable kTable;

// Characters that are never shown (joiners, direction marks, variation
// selectors and the like) are left out, as the desktop's encoder does.
constexpr std::array<std::pair<char32_t, char32_t>, 16> kIgnorable{{{0x034F, 0x034F},
                                                                    {0x061C, 0x061C},
                                                                    {0x115F, 0x1160},
                                                                    {0x17B4, 0x17B5},
                                                                    {0x180B, 0x180F},
                                                                    {0x200B, 0x200F},
                                                                    {0x202A, 0x202E},
                                                                    {0x2060, 0x206F},
                                                                    {0x3164, 0x3164},
                                                                    {0xFE00, 0xFE0F},
                                                                    {0xFEFF, 0xFEFF},
                                                                    {0xFFA0, 0xFFA0},
                                                                    {0xFFF0, 0xFFF8},
                                                                    {0x1BCA0, 0x1BCA3},
                                                                    {0x1D173, 0x1D17A},
                                                                    {0xE0000, 0xE0FFF}}};

bool Ignorable(char32_t point) {
    for (const auto& [first, last] : kIgnorable)
        if (point >= first && point <= last)
            return true;
    return false;
}

// The byte of a character, or nothing (-1) for one that is never shown.
int ByteOf(char32_t point) {
    const unsigned char byte = kTable.Byte(point);
    // The substitute is also the byte of U+001A itself.
    if (byte != kSubstitute || point == kSubstitute)
        return byte;
    return Ignorable(point) ? -1 : kSubstitute;
}

// Eight bytes that go over as they are: ASCII, the same in the code page,
// and, when line feeds are written as CR LF, none of them a line feed.
template <bool kCrLf> bool PlainAscii(const char* eight, std::uint64_t& word) {
    std::memcpy(&word, eight, sizeof word);
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    if (!kCrLf)
        return (word & kHighBits) == 0;
    // A byte of word ^ LF is zero where word holds a line feed.
    const std::uint64_t lineFeeds = word ^ (kOnes * '\n');
    return ((word | ((lineFeeds - kOnes) & ~lineFeeds)) & kHighBits) == 0;
}

// Writes utf8 at out; the end of what was written. With kCrLf every LF is
// written as CR LF.
template <bool kCrLf> char* Encode(char* out, std::string_view utf8) {
    const char* in = utf8.data();
    const char* const end = in + utf8.size();
    while (in < end) {
        // Most of every listing is ASCII, taken eight bytes at a time.
        for (std::uint64_t word; end - in >= 8 && PlainAscii<kCrLf>(in, word); in += 8, out += 8)
            std::memcpy(out, &word, sizeof word);
        if (in == end)
            break;
        const auto lead = static_cast<unsigned char>(*in);
        const auto next = in + 1 < end ? static_cast<unsigned char>(in[1]) : 0;
        int byte;
        if (lead < 0x80) {
            if (kCrLf && lead == '\n')
                *out++ = '\r';
            byte = lead;
            ++in;
        } else if (lead >= 0xC2 && lead <= 0xDF && (next & 0xC0) == 0x80) {
            // Two bytes, as every Cyrillic letter takes: always a valid character.
            const char32_t point = ((lead & 0x1Fu) << 6) | (next & 0x3Fu);
            byte = kTable.low[point];
            if (byte == kSubstitute)
                byte = ByteOf(point);
            in += 2;
        } else {
            std::size_t pos = static_cast<std::size_t>(in - utf8.data());
            byte = ByteOf(NextCodePoint(utf8, pos));
            in = utf8.data() + pos;
        }
        if (byte >= 0)
            *out++ = static_cast<char>(byte);
    }
    return out;
}

} // namespace

Windows1251Writer::Windows1251Writer(std::string& bytes, std::size_t room) : string_(&bytes) {
    const std::size_t start = bytes.size();
    bytes.resize(start + room);
    out_ = bytes.data() + start;
    end_ = out_ + room;
}

Windows1251Writer::Windows1251Writer(ByteBuffer& bytes, std::size_t room) : buffer_(&bytes) {
    out_ = bytes.Extend(room);
    end_ = out_ + room;
}

Windows1251Writer::~Windows1251Writer() {
    // Room() refuses to write past the end, so the text ends inside the room.
    assert(out_ <= end_);
    if (string_)
        string_->resize(static_cast<std::size_t>(out_ - string_->data()));
    else
        buffer_->CutAt(out_);
}

void Windows1251Writer::Text(std::string_view utf8) {
    out_ = Encode<false>(Room(utf8.size()), utf8);
}

void Windows1251Writer::Lines(std::string_view utf8) {
    // Twice the text, compared without a product that could wrap.
    if (utf8.size() > static_cast<std::size_t>(end_ - out_) / 2)
        RoomMiscounted();
    out_ = Encode<true>(out_, utf8);
}

void Windows1251Writer::RoomMiscounted() {
    throw std::length_error("Windows1251Writer: a piece does not fit the room made for it");
}

std::string ToWindows1251Bytes(std::string_view utf8) {
    std::string bytes;
    Windows1251Writer(bytes, utf8.size()).Text(utf8);
    return bytes;
}

std::string FromWindows1251Bytes(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80)
            utf8 += byte;
        else if (code < 0xC0)
            AppendUtf8(utf8, kUpperHalf[code - 0x80]);
        else
            AppendUtf8(utf8, 0x0410 + (code - 0xC0));
    }
    return utf8;
}

} // namespace tiklar
