#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "TaskState.h"

namespace tiklar {

// Writes one language's column of the listing table from row 2 downwards, each
// row as its indent in spaces followed by its text, and finally that language's
// row count. Row 1 and the other columns are never touched.
class ColumnWriter {
public:
    ColumnWriter(TaskState& s, std::size_t lang) : s_(s), lang_(lang) {}

    // Starts the next row with its indent; the caller appends the text.
    std::string& Row(int indent);
    void Row(int indent, std::string_view text) { Row(indent) += text; }

    // The last row written becomes the language's row count.
    void Finish();

private:
    TaskState& s_;
    std::size_t lang_;
    std::size_t next_ = 2;
};

// The rows of one shape of fragment in one language.
using RowPlan = void (*)(const TaskState& s, ColumnWriter& out);

// Writes language lang's column by the plan for the task's shape, then sets
// that language's row count.
void WriteColumn(TaskState& s, std::size_t lang, RowPlan singleArray, RowPlan twoArray);

} // namespace tiklar
