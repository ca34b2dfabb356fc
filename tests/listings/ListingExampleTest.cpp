/*
 * Compares hand-written rows with the listing table: each example builds its task, fills the table
 * once, and has just its own language's column checked.
 */
#include "ListingExample.h"

#include "ListingTable.h"

namespace tiklar::testing {

// GoogleTest accepts only letters, digits and underscores in such names, and they must be unique
// within one instantiation.
std::string ExampleName(const ::testing::TestParamInfo<ListingExample>& info) {
    return info.param.name;
}

void PrintTo(const ListingExample& example, std::ostream* os) {
    *os << example.name;
}

TEST_P(ListingExampleTest, ShowsEveryRowWithItsSpaces) {
    const ListingExample& example = GetParam();
    TaskState s = MakeTask(example.task);
    FillListing(s);
    const std::size_t lang = example.lang;
    if (example.rowCount != 0) {
        EXPECT_EQ(s.rowCount[lang], example.rowCount) << kLanguageNames[lang] << " row count";
    }
    for (const ShownRow& shown : example.rows) {
        const std::string expected =
            std::string(static_cast<std::size_t>(shown.spaces), ' ') + shown.text;
        EXPECT_EQ(s.listing[static_cast<std::size_t>(shown.row)][lang], expected)
            << kLanguageNames[lang] << " row " << shown.row;
    }
}

} // namespace tiklar::testing
