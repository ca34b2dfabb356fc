#include "SheetCommandLine.h"

#include "Utf8.h"

namespace tiklar {

namespace {

// Characters a word may hold without quotes: none of them means anything to
// the shell.
bool Plain(char32_t point) {
    if (point < 0x80)
        return (point >= 'a' && point <= 'z') || (point >= 'A' && point <= 'Z') ||
               (point >= '0' && point <= '9') ||
               std::u32string_view(U"-_./=+:,").find(point) != std::u32string_view::npos;
    // The letters of the Cyrillic block; its signs and combining marks
    // (U+0482 to U+0489) are quoted.
    return point >= 0x0400 && point <= 0x04FF && !(point >= 0x0482 && point <= 0x0489);
}

} // namespace

SheetCommandLine& SheetCommandLine::Option(std::string_view option) {
    text_ += ' ';
    text_ += option;
    return *this;
}

SheetCommandLine& SheetCommandLine::Option(std::string_view option, std::string_view value) {
    Option(option);
    text_ += ' ';
    text_ += ShellWord(value);
    return *this;
}

SheetCommandLine& SheetCommandLine::Option(std::string_view option, std::uint64_t value) {
    return Option(option, std::to_string(value));
}

std::string ShellWord(std::string_view word) {
    bool plain = !word.empty();
    for (std::size_t pos = 0; plain && pos < word.size();)
        plain = Plain(NextCodePoint(word, pos));
    if (plain)
        return std::string(word);
    std::string quoted = "'";
    for (const char ch : word) {
        if (ch == '\'')
            quoted += "'\\''";
        else
            quoted += ch;
    }
    return quoted + "'";
}

} // namespace tiklar
