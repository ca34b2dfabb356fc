/*
 * Builds one Pascal program in which each case is a procedure that sets A, runs its rows and
 * writes c. The rows come through a function pointer, so the same frame serves any rows that are
 * Pascal by then. A and B are global and carry over between cases, while c, m, t and i are local.
 */
#include "LanguagePrograms.h"

namespace tiklar::testing {

namespace {

constexpr std::size_t kPascal = 0;

std::vector<std::string> PascalRows(const TaskState& s) {
    return FragmentRows(s, kPascal);
}

void AppendArraySetting(std::string& out, const TaskState& s) {
    if (IsTwoArray(s))
        return;
    out += " ";
    for (int i = 0; i < kSetElements; ++i)
        out += " A[" + std::to_string(i) + "]:= " + std::to_string(s.a[std::size_t(i)]) + ";";
    out += "\n";
}

} // namespace

std::string PascalProgramWithRows(const std::vector<ToolchainCase>& cases, RowsOfCase rows) {
    // integer is 16 bits in the compiler's default mode, like the trainer's
    // arithmetic. The loop variable is local, as the compiler demands.
    std::string out = "program RowsAgree;\n\nvar\n  A, B: array[0..100] of integer;\n\n";
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const TaskState& s = cases[n].task;
        out += "procedure Case" + std::to_string(n) + ";\nvar\n  c, m, t, i: integer;\nbegin\n";
        // This must come before the rows, because A still holds what the previous case left in it.
        AppendArraySetting(out, s);
        for (const std::string& row : rows(s))
            out += row + "\n";
        out += "  writeln(c);\nend;\n\n";
    }
    // The calls need a second pass, since the main block has to follow the procedures.
    out += "begin\n";
    for (std::size_t n = 0; n < cases.size(); ++n)
        out += "  Case" + std::to_string(n) + ";\n";
    return out + "end.\n";
}

std::string PascalProgram(const std::vector<ToolchainCase>& cases) {
    return PascalProgramWithRows(cases, PascalRows);
}

} // namespace tiklar::testing
