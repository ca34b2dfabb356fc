#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tiklar {

// A tiklar-sheet command for a POSIX shell, as the PDF key prints it to draw
// the same sheet again and the class server offers it for a student's own
// variant. Every value goes through ShellWord.
class SheetCommandLine {
public:
    SheetCommandLine() : text_("tiklar-sheet") {}

    SheetCommandLine& Option(std::string_view option);
    SheetCommandLine& Option(std::string_view option, std::string_view value);
    SheetCommandLine& Option(std::string_view option, std::uint64_t value);

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// The word as it stands when it holds only letters (Latin and Cyrillic),
// digits and - _ . / = + : ,; otherwise in single quotes, each quote in it
// written as '\''. The shell reads either back as the word itself.
std::string ShellWord(std::string_view word);

} // namespace tiklar
