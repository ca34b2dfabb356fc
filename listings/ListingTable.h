#pragma once

#include <array>
#include <string_view>

#include "TaskState.h"

namespace tiklar {

// Language names in index order, as row 1 of the listing table, the window's
// language list and the export show them.
inline constexpr std::array<std::string_view, kLanguageCount> kLanguageNames{
    "Pascal", "Алгоритмический", "Basic", "C++", "Python"};

// Writes the language names into row 1 and runs the five renderers, each of
// which writes rows 2 to its row count of its own column and its rowCount.
void FillListing(TaskState& s);

// The renderers read only the task's parameters (kind, variant, action, side,
// the start value in c, m, k, count, lowBound, highBound).
void RenderPascal(TaskState& s);
void RenderAlgorithmic(TaskState& s);
void RenderBasic(TaskState& s);
void RenderCpp(TaskState& s);
void RenderPython(TaskState& s);

} // namespace tiklar
