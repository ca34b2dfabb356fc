#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringEncoder>

#include <string>

#include "Utf8.h"
#include "Windows1251.h"

namespace {

std::string Hex(const std::string& bytes) {
    std::string hex;
    for (const char byte : bytes)
        hex += QByteArray(1, byte).toHex().toStdString() + ' ';
    return hex.empty() ? "nothing" : hex;
}

// Every character, one at a time: the page's encoder writes the very bytes
// the desktop's does.
TEST(Windows1251, EveryCharacterBecomesTheBytesOfTheDesktopEncoder) {
    QStringEncoder desktop("windows-1251");
    ASSERT_TRUE(desktop.isValid());
    int mismatches = 0;
    for (char32_t point = 1; point <= 0x10FFFF && mismatches < 5; ++point) {
        if (point >= 0xD800 && point <= 0xDFFF)
            continue;
        std::string utf8;
        tiklar::AppendUtf8(utf8, point);
        const QByteArray expected = desktop.encode(QString::fromStdString(utf8));
        const std::string actual = tiklar::ToWindows1251Bytes(utf8);
        if (actual != expected.toStdString()) {
            ++mismatches;
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(point) << ": expected "
                          << Hex(expected.toStdString()) << ", got " << Hex(actual);
        }
    }
}

TEST(Windows1251, InvalidUtf8BecomesOneSubstituteByteEach) {
    EXPECT_EQ(tiklar::ToWindows1251Bytes("a\xff\xd0"
                                         "b\xd0\x81"),
              "a\x1a\x1a"
              "b\xa8");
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
