#include "LanguagePrograms.h"

namespace tiklar::testing {

namespace {

constexpr std::size_t kCpp = 3;

void AppendArraySetting(std::string& out, const TaskState& s) {
    if (IsTwoArray(s))
        return;
    out += "   ";
    for (int i = 0; i < kSetElements; ++i)
        out += " A[" + std::to_string(i) + "] = " + std::to_string(s.a[std::size_t(i)]) + ";";
    out += "\n";
}

} // namespace

// short keeps the trainer's 16-bit arithmetic; the rows declare i themselves.
std::string CppProgram(const std::vector<ToolchainCase>& cases) {
    std::string out = "#include <cstdio>\n\nshort A[101], B[101];\n\n";
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const TaskState& s = cases[n].task;
        out += "static void Case" + std::to_string(n) +
               "() {\n    short c;\n    [[maybe_unused]] short m, t;\n";
        AppendArraySetting(out, s);
        for (const std::string& row : FragmentRows(s, kCpp))
            out += row + "\n";
        out += "    std::printf(\"%d\\n\", c);\n}\n\n";
    }
    // Unbuffered, so the results before a case that stops the program still count.
    out += "int main() {\n    std::setvbuf(stdout, nullptr, _IONBF, 0);\n";
    for (std::size_t n = 0; n < cases.size(); ++n)
        out += "    Case" + std::to_string(n) + "();\n";
    return out + "}\n";
}

} // namespace tiklar::testing
