#include <gtest/gtest.h>

#include <string>

#include "ApiMisreadings.h"
#include "Misreadings.h"

namespace {

using tiklar::Misreading;

// The server's API documents every code and the teacher's name of it; the page
// and the stored answers rely on both, so the catalogue must say the same.
TEST(MisreadingCatalogue, SaysWhatTheClassServersApiDocumentsInTheSameOrder) {
    const auto documented = tiklar::testing::DocumentedMisreadings(TIKLAR_API_MD);
    ASSERT_FALSE(documented.empty()) << "no misreadings' table in " << TIKLAR_API_MD;
    const auto all = tiklar::AllMisreadings();
    ASSERT_EQ(documented.size(), all.size());
    for (std::size_t n = 0; n < all.size(); ++n) {
        EXPECT_EQ(documented[n].code, tiklar::CodeOf(all[n])) << "row " << n + 1;
        EXPECT_EQ(documented[n].name, tiklar::TeacherNameOf(all[n])) << documented[n].code;
        EXPECT_EQ(tiklar::MisreadingName(documented[n].code), documented[n].name);
        EXPECT_EQ(tiklar::PrecedenceOf(documented[n].code), n);
    }
}

TEST(MisreadingCatalogue, AnUnknownCodeHasNoMisreadingAndNoName) {
    for (const std::string code : {"", "no-exchange ", "NO-EXCHANGE", "loop-short"}) {
        EXPECT_FALSE(tiklar::MisreadingOfCode(code)) << code;
        EXPECT_EQ(tiklar::MisreadingName(code), "") << code;
        EXPECT_EQ(tiklar::PrecedenceOf(code), tiklar::kMisreadingCount) << code;
    }
    EXPECT_EQ(tiklar::MisreadingOfCode("other-pair"), Misreading::OtherPair);
}

} // namespace
