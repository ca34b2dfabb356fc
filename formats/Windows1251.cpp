#include "Windows1251.h"

#include <array>
#include <utility>

#include "Utf8.h"

namespace tiklar {

namespace {

constexpr char kSubstitute = 0x1A;

// The characters of the bytes 0x80 to 0xBF; 0xC0 to 0xFF are А to я in order.
constexpr std::array<char16_t, 64> kUpperHalf{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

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

char Encoded(char32_t point) {
    if (point < 0x80)
        return static_cast<char>(point);
    if (point >= 0x0410 && point <= 0x044F)
        return static_cast<char>(0xC0 + (point - 0x0410));
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i)
        if (kUpperHalf[i] == point)
            return static_cast<char>(0x80 + i);
    return kSubstitute;
}

} // namespace

std::string ToWindows1251Bytes(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (const char32_t point : DecodeUtf8(utf8))
        if (!Ignorable(point))
            bytes += Encoded(point);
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
