#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResultsLogText.h"
#include "ScratchDirectory.h"

namespace {

using tiklar::PrependToLogText;
using tiklar::testing::CrLfLines;
using tiklar::testing::ExpectRows;

std::string Numbered(int count, const char* end = "\r\n") {
    std::string log;
    for (int n = 1; n <= count; ++n)
        log += "line " + std::to_string(n) + end;
    return log;
}

// The expected result in rows: the new line, then the newest old ones, which have the lowest
// numbers.
std::vector<std::string> NewThenNumbered(int count) {
    std::vector<std::string> lines{"new"};
    for (int n = 1; n <= count; ++n)
        lines.push_back("line " + std::to_string(n));
    return lines;
}

TEST(ResultsLogText, NewLineFirstAndAtMost499Lines) {
    const struct {
        // At 499 old lines the limit first bites: the new line takes one of the 499 places and
        // leaves 498.
        int oldLines;
        int keptLines;
    } cases[] = {{0, 0}, {10, 10}, {498, 498}, {499, 498}, {600, 498}};
    for (const auto& c : cases)
        ExpectRows(CrLfLines(PrependToLogText(Numbered(c.oldLines), "new")),
                   NewThenNumbered(c.keptLines), std::to_string(c.oldLines) + " old lines");
}

// Empty rows count as lines and are kept. The last case also requires a 0x1A byte to pass through
// instead of ending the text.
TEST(ResultsLogText, AnyLineEndIsReadAndCrLfIsWritten) {
    const struct {
        const char* log;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb", {"new", "a", "b"}},           // last line without its line end
        {"a\nb\rc\r\n", {"new", "a", "b", "c"}}, // LF and lone CR of other writers
        {"a\r\n\r\nb\r\n", {"new", "a", "", "b"}},
        {"\xd0\x81 \x1a\r\n", {"new", "\xd0\x81 \x1a"}}, // other characters as they were
    };
    for (const auto& c : cases)
        ExpectRows(CrLfLines(PrependToLogText(c.log, "new")), c.lines, c.log);
}

// A file is read block by block: wherever a block ends, even between the CR
// and the LF of one line end, the lines copied are the same.
TEST(ResultsLogText, LinesComeOutAlikeWhereverTheBlocksEnd) {
    const std::string log = "a\r\nbb\r\rc\nd\r\n\r\ne";
    for (const int maxLines : {2, 3, 10}) {
        std::string whole;
        tiklar::LogLineCopier once(maxLines);
        once.Copy(log, whole);
        once.Finish(whole);
        for (std::size_t cut = 0; cut <= log.size(); ++cut) {
            std::string pieces;
            tiklar::LogLineCopier copier(maxLines);
            copier.Copy(std::string_view(log).substr(0, cut), pieces);
            copier.Copy(std::string_view(log).substr(cut), pieces);
            copier.Finish(pieces);
            EXPECT_EQ(pieces, whole) << "cut at " << cut << ", " << maxLines << " lines";
        }
    }
    std::string all;
    tiklar::LogLineCopier copier(10);
    copier.Copy(log, all);
    copier.Finish(all);
    EXPECT_EQ(all, "a\r\nbb\r\n\r\nc\r\nd\r\n\r\ne\r\n");
}

} // namespace
