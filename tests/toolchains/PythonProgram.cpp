#include <string_view>

#include "LanguagePrograms.h"

namespace tiklar::testing {

namespace {

constexpr std::size_t kPython = 4;

// The rows' common indent; each row keeps whatever it has beyond it, so a row at
// the wrong depth still breaks the program.
constexpr std::string_view kRowIndent = "          ";

std::string InFunction(const std::string& row) {
    if (row.starts_with(kRowIndent))
        return "    " + row.substr(kRowIndent.size());
    return row;
}

void AppendArraySetting(std::string& out, const TaskState& s) {
    if (IsTwoArray(s))
        return;
    out += "    A[0:" + std::to_string(kSetElements) + "] = [";
    for (int i = 0; i < kSetElements; ++i)
        out += (i == 0 ? "" : ", ") + std::to_string(s.a[std::size_t(i)]);
    out += "]\n";
}

} // namespace

// Each case is a function of its own, so c, m, t and i are its locals, while A
// and B are the program's lists.
std::string PythonProgram(const std::vector<ToolchainCase>& cases) {
    std::string out = "A = [0] * 101\nB = [0] * 101\n\n";
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const TaskState& s = cases[n].task;
        out += "def case_" + std::to_string(n) + "():\n";
        AppendArraySetting(out, s);
        for (const std::string& row : FragmentRows(s, kPython))
            out += InFunction(row) + "\n";
        out += "    return c\n\n";
    }
    out += "for run in (";
    for (std::size_t n = 0; n < cases.size(); ++n)
        out += "case_" + std::to_string(n) + ", ";
    return out + "):\n    print(run())\n";
}

} // namespace tiklar::testing
