/*
 * Converts between UTF-8 bytes and code points. DecodeUtf8 calls NextCodePoint until the text is
 * used up, and each call moves pos by at least one byte, so malformed input cannot stall the loop.
 * AppendUtf8 goes the other way, choosing one to four bytes by the size of the point.
 */
#include "Utf8.h"

namespace tiklar {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The length of the sequence a lead byte starts, 0 for a byte that cannot lead.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = SequenceLength(lead);
    if (length == 1) {
        ++pos;
        return lead;
    }
    // Keeps the payload bits of the lead: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    char32_t point = length == 0 ? 0 : lead & (0xFF >> (length + 1));
    std::size_t taken = 1;
    for (; length > 0 && taken < length && pos + taken < text.size(); ++taken) {
        const auto next = static_cast<unsigned char>(text[pos + taken]);
        // The byte that breaks the sequence is not consumed and starts the next call: E2 82 41
        // gives U+FFFD, then 'A'.
        if ((next & 0xC0) != 0x80)
            break;
        point = (point << 6) | (next & 0x3F);
    }
    pos += taken;
    const bool whole = length > 0 && taken == length;
    // Overlong forms, surrogates and points beyond U+10FFFF are not text.
    const bool valid = whole &&
                       point >= (length == 2   ? 0x80u
                                 : length == 3 ? 0x800u
                                               : 0x10000u) &&
                       !(point >= 0xD800 && point <= 0xDFFF) && point <= 0x10FFFF;
    return valid ? point : kReplacement;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string decoded;
    // A point takes at least one byte, so this room is always enough.
    decoded.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        decoded += NextCodePoint(text, pos);
    return decoded;
}

void AppendUtf8(std::string& text, char32_t point) {
    if (point < 0x80) {
        text += static_cast<char>(point);
    } else if (point < 0x800) {
        // U+0416 becomes D0 96: 0x416 >> 6 is 0x10, and the low six bits are 0x16.
        text += static_cast<char>(0xC0 | (point >> 6));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        text += static_cast<char>(0xE0 | (point >> 12));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (point >> 18));
        text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    }
}

} // namespace tiklar
