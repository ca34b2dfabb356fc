#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "TaskParams.h"
#include "TaskState.h"

namespace tiklar::testing {

// One row as a listing shows it: its number, its leading spaces, its text.
struct ShownRow {
    int row;
    int spaces;
    std::string text;
};

// A task and the rows one language must show for it.
struct ListingExample {
    std::string name;
    std::size_t lang;
    TaskParams task;
    int rowCount; // 0 where the example shows only some of the rows
    std::vector<ShownRow> rows;
};

// Failures name the example rather than dumping its bytes.
void PrintTo(const ListingExample& example, std::ostream* os);

class ListingExampleTest : public ::testing::TestWithParam<ListingExample> {};

std::string ExampleName(const ::testing::TestParamInfo<ListingExample>& info);

} // namespace tiklar::testing
