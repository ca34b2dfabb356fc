#pragma once

#include <string>
#include <vector>

#include "ToolchainCases.h"

namespace tiklar::testing {

// Whole programs that run the rows of every case in turn and print each final c
// on a line of its own, in the order of the cases. A single-array case first gives
// A[0..kSetElements - 1] its values; a two-array fragment fills A and B itself.

std::string PascalProgram(const std::vector<ToolchainCase>& cases);
std::string BasicProgram(const std::vector<ToolchainCase>& cases);
std::string CppProgram(const std::vector<ToolchainCase>& cases);
std::string PythonProgram(const std::vector<ToolchainCase>& cases);

// The Алгоритмический rows, translated keyword by keyword into Pascal, because no
// compiler of that language is packaged.
std::string AlgorithmicProgram(const std::vector<ToolchainCase>& cases);

// The Pascal program around whatever Pascal rows `rows` gives for a case.
using RowsOfCase = std::vector<std::string> (*)(const TaskState& s);
std::string PascalProgramWithRows(const std::vector<ToolchainCase>& cases, RowsOfCase rows);

} // namespace tiklar::testing
