#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FragmentCatalogue.h"
#include "TaskState.h"

namespace tiklar::testing {

// One rendered fragment: the task as its rows start from (parameters, the start
// value of c, array A and the listing table) and the c the simulator ends with.
struct ToolchainCase {
    TaskState task;
    int expectedC = 0;
};

// Fixed so that a disagreement shows up again on the next run.
inline constexpr std::uint32_t kToolchainSeed = 20240611;

// Every single-array fragment under every action, side and index range, each with
// its own random array, and the two-array fragments over every count and k, with
// random start values and m drawn from `seed`.
std::vector<ToolchainCase> MakeToolchainCases(std::uint32_t seed);

// The parameters and array of a case, as a failure names it.
std::string DescribeCase(const ToolchainCase& tc);

// Rows 2 to rowCount of a language's column, exactly as FillListing wrote them.
std::vector<std::string> FragmentRows(const TaskState& s, std::size_t lang);

// Elements A[0] to A[kSetElements - 1] that a single-array case gives values.
inline constexpr int kSetElements = 12;

} // namespace tiklar::testing
