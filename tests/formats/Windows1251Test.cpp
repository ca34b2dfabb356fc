#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringEncoder>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Utf8.h"
#include "Windows1251.h"

namespace {

std::string Hex(const std::string& bytes) {
    std::string hex;
    for (const char byte : bytes)
        hex += QByteArray(1, byte).toHex().toStdString() + ' ';
    return hex.empty() ? "nothing" : hex;
}

// What the desktop's Qt encoder writes for UTF-8 text.
std::string DesktopBytes(const std::string& utf8) {
    QStringEncoder desktop("windows-1251");
    EXPECT_TRUE(desktop.isValid());
    const QByteArray bytes = desktop.encode(QString::fromStdString(utf8));
    return bytes.toStdString();
}

std::string Utf8Of(char32_t point) {
    std::string utf8;
    tiklar::AppendUtf8(utf8, point);
    return utf8;
}

// Every character, one at a time: the encoder writes the very bytes the
// desktop's does.
TEST(Windows1251, EveryCharacterBecomesTheBytesOfTheDesktopEncoder) {
    QStringEncoder desktop("windows-1251");
    ASSERT_TRUE(desktop.isValid());
    int mismatches = 0;
    for (char32_t point = 1; point <= 0x10FFFF && mismatches < 5; ++point) {
        if (point >= 0xD800 && point <= 0xDFFF)
            continue;
        const std::string utf8 = Utf8Of(point);
        const QByteArray expected = desktop.encode(QString::fromStdString(utf8));
        const std::string actual = tiklar::ToWindows1251Bytes(utf8);
        if (actual != expected.toStdString()) {
            ++mismatches;
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(point) << ": expected "
                          << Hex(expected.toStdString()) << ", got " << Hex(actual);
        }
    }
}

// Each of the 256 bytes, read as Qt reads the code page, is written back as
// that byte: the table holds every character of the code page.
TEST(Windows1251, EveryByteOfTheCodePageComesBackFromItsCharacter) {
    QStringDecoder decoder("windows-1251");
    for (int byte = 0; byte < 256; ++byte) {
        const std::string expected(1, static_cast<char>(byte));
        const QString character = decoder.decode(QByteArray::fromStdString(expected));
        ASSERT_EQ(character.size(), 1) << "byte " << byte;
        EXPECT_EQ(Hex(tiklar::ToWindows1251Bytes(character.toStdString())), Hex(expected))
            << "U+" << std::hex << static_cast<unsigned>(character.at(0).unicode());
    }
}

// The characters at both edges of each run the code page holds, and of the
// runs of characters that are never shown.
TEST(Windows1251, CharactersJustOutsideTheCodePageBecomeTheSubstituteOrNothing) {
    const struct {
        char32_t point;
        const char* bytes;
    } cases[] = {
        {0x007F, "\x7f"},  {0x0080, "\x1a"},   {0x0097, "\x1a"}, {0x0098, "\x98"},
        {0x0099, "\x1a"},  {0x009F, "\x1a"},   {0x00A0, "\xa0"}, {0x00A1, "\x1a"},
        {0x00BB, "\xbb"},  {0x00BC, "\x1a"},   {0x03FF, "\x1a"}, {0x0400, "\x1a"},
        {0x0401, "\xa8"},  {0x040F, "\x8f"},   {0x0410, "\xc0"}, {0x044F, "\xff"},
        {0x0450, "\x1a"},  {0x0451, "\xb8"},   {0x045F, "\x9f"}, {0x0460, "\x1a"},
        {0x048F, "\x1a"},  {0x0490, "\xa5"},   {0x0491, "\xb4"}, {0x0492, "\x1a"},
        {0x07FF, "\x1a"},  {0x0800, "\x1a"},   {0x1FFF, "\x1a"}, {0x200A, "\x1a"},
        {0x200B, ""},      {0x200F, ""},       {0x2010, "\x1a"}, {0x2012, "\x1a"},
        {0x2013, "\x96"},  {0x20AB, "\x1a"},   {0x20AC, "\x88"}, {0x20AD, "\x1a"},
        {0x2115, "\x1a"},  {0x2116, "\xb9"},   {0x2122, "\x99"}, {0x2123, "\x1a"},
        {0x2200, "\x1a"},  {0xFEFE, "\x1a"},   {0xFEFF, ""},     {0xFFFD, "\x1a"},
        {0x1F600, "\x1a"}, {0xDFFFF, "\x1a"},  {0xE0000, ""},    {0xE0FFF, ""},
        {0xE1000, "\x1a"}, {0x10FFFF, "\x1a"}, {0x001A, "\x1a"},
    };
    for (const auto& c : cases) {
        const std::string utf8 = Utf8Of(c.point);
        const std::string expected = c.bytes;
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c.point));
        EXPECT_EQ(Hex(tiklar::ToWindows1251Bytes(utf8)), Hex(expected));
        EXPECT_EQ(Hex(DesktopBytes(utf8)), Hex(expected)) << "the desktop's encoder disagrees";
    }
}

// Long texts of every kind of character in random order, so that each kind
// meets the others at every offset of the eight-byte runs; with their lines
// ended by LF, which the file gets as CR LF.
TEST(Windows1251, LongMixedTextsBecomeTheBytesOfTheDesktopEncoder) {
    const std::vector<char32_t> pool = {
        'a',    'c',    ' ',    '[',    '\n',   '\t',   0x7F,   0x80,   0x98,    0xA0,
        0xBB,   0xBC,   0xE9,   0x0401, 0x0410, 0x0436, 0x044F, 0x0451, 0x0460,  0x0491,
        0x07FF, 0x0800, 0x200B, 0x2013, 0x2116, 0x2122, 0x2212, 0xFEFF, 0x1F600, 0xE0041};
    std::mt19937 random(20);
    for (int text = 0; text < 40; ++text) {
        std::string utf8;
        std::string withCrLf;
        while (utf8.size() < 6000) {
            const char32_t point = pool[random() % pool.size()];
            // ASCII comes in runs, as in the listings.
            const int repeat = point < 0x80 ? static_cast<int>(random() % 20) + 1 : 1;
            for (int n = 0; n < repeat; ++n) {
                tiklar::AppendUtf8(utf8, point);
                if (point == '\n')
                    withCrLf += '\r';
                tiklar::AppendUtf8(withCrLf, point);
            }
        }
        SCOPED_TRACE("text " + std::to_string(text));
        EXPECT_TRUE(tiklar::ToWindows1251Bytes(utf8) == DesktopBytes(utf8));
        std::string lines = "kept\r\n";
        tiklar::Windows1251Writer(lines, 2 * utf8.size()).Lines(utf8);
        EXPECT_TRUE(lines == "kept\r\n" + DesktopBytes(withCrLf));
    }
}

// A caller that counts the room short is stopped at the piece that does not
// fit, before a byte of it is written; what went before stays whole.
TEST(Windows1251, PieceBeyondTheRoomIsRefusedBeforeAByteOfItIsWritten) {
    using Writer = tiklar::Windows1251Writer;
    const struct {
        const char* name;
        void (Writer::*write)(std::string_view);
        std::size_t room;
        const char* first;  // fits
        const char* second; // does not
        const char* kept;   // the first in the code page
    } cases[] = {
        {"text", &Writer::Text, 11, "ёжик", "ёжик", "\xb8\xe6\xe8\xea"},
        {"ascii", &Writer::Ascii, 5, "c = ", "10", "c = "},
        {"lines", &Writer::Lines, 7, "a\nb", "c\n", "a\r\nb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = "kept";
        {
            Writer writer(bytes, c.room);
            (writer.*c.write)(c.first);
            EXPECT_THROW((writer.*c.write)(c.second), std::length_error);
        }
        EXPECT_EQ(Hex(bytes), Hex(std::string("kept") + c.kept));
    }
}

// Text that is not UTF-8 reaches the encoder only from the page, where a lone
// surrogate of a JavaScript string arrives as three bytes: one substitute,
// as the desktop's encoder writes for a lone surrogate.
TEST(Windows1251, InvalidUtf8BecomesOneSubstituteByteEach) {
    EXPECT_EQ(Hex(tiklar::ToWindows1251Bytes("a\xff\xd0"
                                             "b\xd0\x81\xed\xa0\x80z")),
              Hex("a\x1a\x1a"
                  "b\xa8\x1az"));
    QStringEncoder desktop("windows-1251");
    const QByteArray loneSurrogate = desktop.encode(QString(QChar(0xD800)) + u'z');
    EXPECT_EQ(Hex(loneSurrogate.toStdString()), Hex("\x1az"));
}

// Every byte reads as the desktop's decoder reads it, and goes back to itself.
TEST(Windows1251, EveryByteReadsAsTheDesktopDecoderReadsIt) {
    QStringDecoder desktop("windows-1251");
    ASSERT_TRUE(desktop.isValid());
    for (int code = 1; code < 256; ++code) {
        const std::string byte(1, static_cast<char>(code));
        const std::string utf8 = tiklar::FromWindows1251Bytes(byte);
        EXPECT_EQ(utf8, QString(desktop.decode(QByteArray::fromStdString(byte))).toStdString())
            << "byte " << Hex(byte);
        EXPECT_EQ(tiklar::ToWindows1251Bytes(utf8), byte) << "byte " << Hex(byte);
    }
}

} // namespace
