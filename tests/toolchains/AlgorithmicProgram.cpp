#include <regex>
#include <utility>

#include "LanguagePrograms.h"

namespace tiklar::testing {

namespace {

constexpr std::size_t kAlgorithmic = 1;

// Keyword for keyword, nothing else: a loop or a condition opens a begin block,
// "все" and "кц" close it, and every other row is a statement that Pascal ends
// with a semicolon. ":=" and "=" mean the same in both languages.
std::string RowAsPascal(const std::string& row) {
    static const std::pair<std::regex, const char*> kRules[] = {
        {std::regex("^( *)нц для (.+) от (.+) до (.+)$"), "$1for $2 := $3 to $4 do begin"},
        {std::regex("^( *)если (.+) то$"), "$1if $2 then begin"},
        {std::regex("^( *)(все|кц)$"), "$1end;"},
        {std::regex("^(.+)$"), "$1;"},
    };
    for (const auto& [pattern, replacement] : kRules)
        if (std::regex_match(row, pattern))
            return std::regex_replace(row, pattern, replacement);
    return row;
}

std::vector<std::string> AlgorithmicRowsAsPascal(const TaskState& s) {
    std::vector<std::string> rows = FragmentRows(s, kAlgorithmic);
    for (std::string& row : rows)
        row = RowAsPascal(row);
    return rows;
}

} // namespace

std::string AlgorithmicProgram(const std::vector<ToolchainCase>& cases) {
    return PascalProgramWithRows(cases, AlgorithmicRowsAsPascal);
}

} // namespace tiklar::testing
