#include "LanguagePrograms.h"

namespace tiklar::testing {

namespace {

constexpr std::size_t kBasic = 2;

void AppendArraySetting(std::string& out, const TaskState& s) {
    if (IsTwoArray(s))
        return;
    for (int i = 0; i < kSetElements; ++i) {
        out += i == 0 ? "" : " : ";
        out += "A(" + std::to_string(i) + ") = " + std::to_string(s.a[std::size_t(i)]);
    }
    out += "\n";
}

} // namespace

// The cases follow one another in one main program; the rows set every variable
// they read before reading it.
std::string BasicProgram(const std::vector<ToolchainCase>& cases) {
    std::string out = "dim A(100)\ndim B(100)\n";
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const TaskState& s = cases[n].task;
        out += "rem case " + std::to_string(n) + "\n";
        AppendArraySetting(out, s);
        for (const std::string& row : FragmentRows(s, kBasic))
            out += row + "\n";
        out += "print c\n";
    }
    return out;
}

} // namespace tiklar::testing
