/*
 * Checks the shape of the listing table: how many rows each language gets, which cells a renderer
 * may write, and what a written row must look like. Two tests go through FillListing, one of them
 * refilling a table that already holds a longer task and comparing the built task text with it.
 * The last test calls the renderers one by one on a table of stale markers, so that a missing
 * write and a stray write both show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "BuildTaskText.h"
#include "ListingExample.h"
#include "ListingTable.h"

namespace tiklar::testing {
namespace {

using RowCounts = std::array<uint8_t, kLanguageCount>;

// Pascal, Алгоритмический, Basic, C++, Python.
constexpr RowCounts kWithoutMRow{10, 10, 10, 9, 8};
constexpr RowCounts kWithMRow{11, 11, 11, 10, 9};
constexpr RowCounts kTwoArray{10, 11, 11, 11, 8};

// Kind 6 is split by variant: 6 and 7 use kTwoArray, while 0 to 5 fall through to kWithoutMRow
// like kinds 1, 3 and 4.
RowCounts ExpectedRowCounts(int kind, int variant) {
    if (kind == 6 && variant >= 6)
        return kTwoArray;
    return kind == 2 || kind == 5 ? kWithMRow : kWithoutMRow;
}

std::string Counts(const RowCounts& counts) {
    std::ostringstream text;
    // int{n} is needed because a stream prints uint8_t as a character, which would make the
    // failure message unreadable.
    for (uint8_t n : counts)
        text << int{n} << ' ';
    return text.str();
}

TEST(ListingTable, RowCountsFollowTheGroupOfTheFragment) {
    for (int kind = 1; kind <= 6; ++kind)
        for (int variant = 0; variant < 8; ++variant) {
            TaskState s = MakeTask({.kind = kind, .variant = variant});
            FillListing(s);
            EXPECT_EQ(Counts(s.rowCount), Counts(ExpectedRowCounts(kind, variant)))
                << "kind " << kind << " variant " << variant;
        }
}

// The program lines of a task text: everything after the question line.
std::vector<std::string> ProgramLines(const std::string& taskText) {
    std::vector<std::string> lines;
    std::istringstream in(taskText);
    for (std::string line; std::getline(in, line, '\r');)
        lines.push_back(line);
    // With two pieces dropped, index 0 holds listing row 2. The min keeps the erase in range when
    // the text has fewer than two pieces.
    lines.erase(lines.begin(), lines.begin() + std::min<std::size_t>(2, lines.size()));
    return lines;
}

TEST(ListingTable, RowsBeyondTheRowCountKeepTheEarlierTaskAndAreNeverShown) {
    TaskState s = MakeTask({.kind = 2, .variant = 0, .m = 3});
    FillListing(s);
    const ListingTable earlier = s.listing;
    const RowCounts earlierCounts = s.rowCount;

    // Kind 1 needs one row fewer than kind 2 in each language, so the refill leaves one old row
    // per column, such as row 11 in Pascal and row 9 in Python.
    s.kind = 1;
    s.c = 60;
    FillListing(s);

    EXPECT_EQ(s.listing[11][0], std::string(18, ' ') + "end;");
    EXPECT_EQ(s.rowCount[0], 10);
    for (std::size_t lang = 0; lang < kLanguageCount; ++lang) {
        for (std::size_t row = s.rowCount[lang] + 1u; row <= earlierCounts[lang]; ++row)
            EXPECT_EQ(s.listing[row][lang], earlier[row][lang])
                << kLanguageNames[lang] << " row " << row << " was overwritten";
        s.langIndex = static_cast<uint8_t>(lang);
        BuildTaskText(s);
        const std::vector<std::string> lines = ProgramLines(s.taskText);
        // Must be an ASSERT, because the loop below indexes lines by this size: 10 rows mean 9
        // lines, with row 10 at index 8.
        ASSERT_EQ(lines.size(), s.rowCount[lang] - 1u) << kLanguageNames[lang];
        for (std::size_t row = 2; row <= s.rowCount[lang]; ++row)
            EXPECT_EQ(lines[row - 2], s.listing[row][lang])
                << kLanguageNames[lang] << " row " << row;
    }
}

constexpr const char* kStale = "stale";
// Lies outside the 8 to 11 accepted below, so a renderer that leaves its own count unset fails.
constexpr uint8_t kStaleCount = 99;

using Renderer = void (*)(TaskState&);
// The order must match the language index, since kRenderers[lang] is checked against column lang.
constexpr std::array<Renderer, kLanguageCount> kRenderers{RenderPascal, RenderAlgorithmic,
                                                          RenderBasic, RenderCpp, RenderPython};

// Why a row of a freshly written column is not a proper program line, or "".
std::string RowFault(const std::string& row) {
    // Tested first, or the marker would be reported as a row indented by 0.
    if (row == kStale)
        return "left from an earlier task";
    if (row.find_first_of("\r\n") != std::string::npos)
        return "holds a line break";
    const std::size_t indent = row.find_first_not_of(' ');
    // Covers an empty row as well as one of spaces only, so back() below has a character to read.
    if (indent == std::string::npos)
        return "is blank";
    if (row.back() == ' ')
        return "ends in a space";
    constexpr std::array<std::size_t, 5> kIndents{10, 14, 15, 18, 22};
    if (std::find(kIndents.begin(), kIndents.end(), indent) == kIndents.end())
        return "is indented by " + std::to_string(indent);
    return "";
}

// Each renderer, on a table full of stale text, writes every row of its own
// column up to its row count and nothing else.
void ExpectCompleteColumn(const TaskParams& p, std::size_t lang) {
    TaskState s = MakeTask(p);
    for (auto& row : s.listing)
        row.fill(kStale);
    s.rowCount.fill(kStaleCount);
    kRenderers[lang](s);

    std::ostringstream where;
    where << kLanguageNames[lang] << ", kind " << p.kind << " variant " << p.variant << " action "
          << p.action << " side " << p.side << " indices " << p.lowBound << ".." << p.highBound;
    const std::size_t last = s.rowCount[lang];
    ASSERT_GE(last, 8u) << where.str();
    ASSERT_LE(last, 11u) << where.str();
    for (std::size_t row = 1; row <= kLastListingRow; ++row) {
        for (std::size_t other = 0; other < kLanguageCount; ++other) {
            const std::string& cell = s.listing[row][other];
            // Row 1 must stay stale even in the renderer's own column, although the count includes
            // it. With a count of 10, rows 2 to 10 are checked as program lines, and row 1 and
            // those after 10 as untouched.
            if (other == lang && row >= 2 && row <= last) {
                EXPECT_EQ(RowFault(cell), "")
                    << where.str() << " row " << row << ": \"" << cell << '"';
                continue;
            }
            EXPECT_EQ(cell, kStale)
                << where.str() << " wrote " << kLanguageNames[other] << " row " << row;
        }
    }
    for (std::size_t other = 0; other < kLanguageCount; ++other) {
        if (other != lang) {
            EXPECT_EQ(s.rowCount[other], kStaleCount)
                << where.str() << " set the row count of " << kLanguageNames[other];
        }
    }
}

// Every kind, variant, action and side over the three index ranges the draw makes.
std::vector<TaskParams> AllCombinations() {
    constexpr std::array<std::pair<int, int>, 3> kIndexRanges{{{0, 9}, {1, 9}, {1, 10}}};
    std::vector<TaskParams> all;
    // 6 kinds, 8 variants, 4 actions, 2 sides and 3 ranges give 1152 tasks; the remaining fields
    // keep one value throughout.
    for (int kind = 1; kind <= 6; ++kind)
        for (int variant = 0; variant < 8; ++variant)
            for (int action = 0; action < 4; ++action)
                for (int side = 0; side < 2; ++side)
                    for (auto [low, high] : kIndexRanges)
                        all.push_back({.kind = kind,
                                       .variant = variant,
                                       .action = action,
                                       .side = side,
                                       .lowBound = low,
                                       .highBound = high,
                                       .c = 100,
                                       .m = -5,
                                       .k = 99,
                                       .count = 100});
    return all;
}

TEST(ListingTable, EveryCombinationYieldsACompleteColumnInEveryLanguage) {
    for (const TaskParams& p : AllCombinations())
        for (std::size_t lang = 0; lang < kLanguageCount; ++lang) {
            // A failed ASSERT returns from the helper alone, so the loop has to ask HasFailure
            // itself before going on.
            ExpectCompleteColumn(p, lang);
            // One faulty column tells the story; the same fault would repeat in hundreds.
            if (HasFailure())
                return;
        }
}

} // namespace
} // namespace tiklar::testing
