#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LanguagePrograms.h"
#include "Shell.h"
#include "ToolchainCases.h"

namespace tiklar::testing {
namespace {

// How one language's program is built and run. In the commands {dir} stands for
// the scratch directory; a language without a build step is interpreted.
struct Toolchain {
    const char* name;
    std::size_t lang; // column of the rows shown when a case disagrees
    const char* tool; // the test is skipped when it is not installed
    const char* source;
    std::string (*program)(const std::vector<ToolchainCase>& cases);
    const char* build;
    const char* run;
};

// fpc in its default mode, where integer has 16 bits; range and overflow checks
// turn a stray index or a value beyond 16 bits into a run-time error. Notes and
// hints (every case declares m and t) are silenced so that an error stands out.
constexpr const char* kFpcBuild = "fpc -Cr -Co -vn-h-i- -FE{dir} {dir}/rows.pas";

constexpr Toolchain kPascal{"Pascal", 0, "fpc", "rows.pas", PascalProgram, kFpcBuild, "{dir}/rows"};
constexpr Toolchain kAlgorithmic{"Алгоритмический (as Pascal)",
                                 1,
                                 "fpc",
                                 "rows.pas",
                                 AlgorithmicProgram,
                                 kFpcBuild,
                                 "{dir}/rows"};
constexpr Toolchain kBasic{
    "Basic", 2, "yabasic", "rows.bas", BasicProgram, "", "yabasic {dir}/rows.bas"};
// Warnings are errors, so a row like "if (A[i] = m)" fails; the sanitizer stops
// an index outside A or B.
constexpr Toolchain kCpp{
    "C++",
    3,
    "g++",
    "rows.cpp",
    CppProgram,
    "g++ -std=c++20 -Wall -Wextra -Werror -fsanitize=bounds -fno-sanitize-recover=all "
    "-o {dir}/rows {dir}/rows.cpp",
    "{dir}/rows"};
constexpr Toolchain kPython{
    "Python", 4, "python3", "rows.py", PythonProgram, "", "python3 {dir}/rows.py"};

constexpr std::size_t kShownDisagreements = 10;

std::string WithDir(std::string command, const ScratchDir& dir) {
    const std::string quoted = Quoted(dir.Path());
    for (std::size_t at = command.find("{dir}"); at != std::string::npos;
         at = command.find("{dir}", at + quoted.size()))
        command.replace(at, 5, quoted);
    return command;
}

std::string Tail(const std::string& text, std::size_t size = 3000) {
    return text.size() <= size ? text : "..." + text.substr(text.size() - size);
}

std::string Trimmed(const std::string& line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

std::string ShownRows(const TaskState& s, std::size_t lang) {
    std::string shown;
    for (const std::string& row : FragmentRows(s, lang))
        shown += "\n  |" + row;
    return shown;
}

void ExpectResultsAgree(const Toolchain& tc, const std::vector<ToolchainCase>& cases,
                        const std::vector<std::string>& printed) {
    std::size_t disagreements = 0;
    for (std::size_t n = 0; n < cases.size() && n < printed.size(); ++n) {
        const std::string expected = std::to_string(cases[n].expectedC);
        const std::string got = Trimmed(printed[n]);
        if (got == expected || ++disagreements > kShownDisagreements)
            continue;
        ADD_FAILURE() << tc.name << ", case " << n << " (" << DescribeCase(cases[n])
                      << "): expected c = " << expected << ", the program printed \"" << got
                      << "\"; rows:" << ShownRows(cases[n].task, tc.lang);
    }
    EXPECT_EQ(disagreements, 0u) << tc.name << ": cases whose c disagrees, seed " << kToolchainSeed;
    EXPECT_LE(printed.size(), cases.size()) << tc.name << ": more lines printed than cases run";
    if (printed.size() >= cases.size())
        return;
    const ToolchainCase& first = cases[printed.size()];
    ADD_FAILURE() << tc.name << ": results for " << printed.size() << " of " << cases.size()
                  << " cases; the first without one is case " << printed.size() << " ("
                  << DescribeCase(first) << "), rows:" << ShownRows(first.task, tc.lang);
}

void ExpectRowsCompileAndAgree(const Toolchain& tc) {
    if (!ToolOnPath(tc.tool))
        GTEST_SKIP() << tc.tool << " is not installed";
    static const std::vector<ToolchainCase> cases = MakeToolchainCases(kToolchainSeed);
    std::printf("%s: %zu cases, seed %u\n", tc.name, cases.size(), kToolchainSeed);

    ScratchDir dir;
    WriteText(dir.Path() / tc.source, tc.program(cases));
    const auto log = dir.Path() / "build.log";
    if (*tc.build != '\0') {
        const int status = RunShell(WithDir(tc.build, dir) + " > " + Quoted(log) + " 2>&1");
        ASSERT_EQ(status, 0) << tc.name << ": the program did not build:\n" << Tail(ReadText(log));
    }
    const auto out = dir.Path() / "out.txt";
    const auto err = dir.Path() / "err.txt";
    const int status = RunShell(WithDir(tc.run, dir) + " > " + Quoted(out) + " 2> " + Quoted(err));
    EXPECT_EQ(status, 0) << tc.name << ": the program stopped with an error:\n"
                         << Tail(ReadText(err));
    ExpectResultsAgree(tc, cases, ReadLines(out));
}

TEST(RowsCompileAndAgree, Pascal) {
    ExpectRowsCompileAndAgree(kPascal);
}
TEST(RowsCompileAndAgree, Algorithmic) {
    ExpectRowsCompileAndAgree(kAlgorithmic);
}
TEST(RowsCompileAndAgree, Basic) {
    ExpectRowsCompileAndAgree(kBasic);
}
TEST(RowsCompileAndAgree, Cpp) {
    ExpectRowsCompileAndAgree(kCpp);
}
TEST(RowsCompileAndAgree, Python) {
    ExpectRowsCompileAndAgree(kPython);
}

} // namespace
} // namespace tiklar::testing
