#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HistoryProgress.h"

namespace {

using tiklar::HistoryRecord;

constexpr int64_t kDay = 24 * 60 * 60;
constexpr int64_t kMonday = 1'799'020'800; // 2027-01-04T00:00:00Z, a Monday

struct Answer {
    int family;
    bool right;
    int64_t day; // days after kMonday
    std::vector<std::string> codes;
};

std::vector<HistoryRecord> Records(const std::vector<Answer>& answers) {
    std::vector<HistoryRecord> records;
    int64_t second = 0;
    for (const Answer& a : answers) {
        HistoryRecord r;
        r.family = a.family;
        r.right = a.right;
        r.time = kMonday + a.day * kDay + ++second;
        r.codes = a.codes;
        records.push_back(r);
    }
    return records;
}

// Family 1: three wrong of four, then eight right of ten; family 5 always
// wrong; family 9 two of three right; family 25 two right, too few to judge.
// The first week holds day 0 to 6, the third week day 14 on; the second is empty.
std::vector<HistoryRecord> HandMadeHistory() {
    std::vector<Answer> answers = {
        {1, false, 0, {"no-exchange"}},
        {1, false, 0, {"no-exchange", "one-missed"}},
        {1, true, 1, {}},
        {1, false, 1, {"other-pair"}},
        {5, false, 2, {"m-zero"}},
        {5, false, 2, {"m-zero"}},
        {5, false, 16, {}},
        {9, true, 3, {}},
        {9, false, 3, {"no-exchange"}},
        {9, true, 15, {}},
        {25, true, 6, {}},
        {25, true, 14, {}},
    };
    for (int n = 0; n < 10; ++n)
        answers.push_back(
            {1, n != 4 && n != 7, 14 + n % 3,
             n == 4 ? std::vector<std::string>{"m-zero"} : std::vector<std::string>{}});
    return Records(answers);
}

TEST(HistoryProgress, FamiliesSharesTrendsAndWeakestOfAHandMadeHistory) {
    const tiklar::HistoryProgress p = tiklar::ProgressOf(HandMadeHistory());
    EXPECT_EQ(p.answered, 22);
    EXPECT_EQ(p.right, 13);

    struct Row {
        int family, answered, right;
        std::optional<double> trend;
        std::string topMisreading;
    };
    const Row expected[] = {
        {1, 14, 9, 0.8 - 0.25, "no-exchange"},
        {5, 3, 0, std::nullopt, "m-zero"},
        {9, 3, 2, std::nullopt, "no-exchange"},
        {25, 2, 2, std::nullopt, ""},
    };
    ASSERT_EQ(p.families.size(), std::size(expected));
    for (std::size_t n = 0; n < std::size(expected); ++n) {
        const auto& got = p.families[n];
        const Row& want = expected[n];
        EXPECT_EQ(got.family, want.family) << "row " << n;
        EXPECT_EQ(got.answered, want.answered) << "family " << want.family;
        EXPECT_EQ(got.right, want.right) << "family " << want.family;
        ASSERT_EQ(got.trend.has_value(), want.trend.has_value()) << "family " << want.family;
        if (want.trend) {
            EXPECT_NEAR(*got.trend, *want.trend, 1e-9) << "family " << want.family;
        }
        EXPECT_EQ(got.misreadings.empty() ? "" : got.misreadings.front().code, want.topMisreading)
            << "family " << want.family;
    }

    // m-zero and no-exchange were both made three times; m-zero more lately.
    ASSERT_GE(p.misreadings.size(), 4u);
    EXPECT_EQ(p.misreadings[0].code, "m-zero");
    EXPECT_EQ(p.misreadings[0].made, 3);
    EXPECT_EQ(p.misreadings[0].last, kMonday + 15 * kDay + 17);
    EXPECT_EQ(p.misreadings[1].code, "no-exchange");
    EXPECT_EQ(p.misreadings[1].made, 3);

    EXPECT_EQ(p.weakest, (std::vector<int>{5, 1, 9}));

    ASSERT_EQ(p.weeks.size(), 3u);
    EXPECT_EQ(p.weeks[0].weekStart, kMonday);
    EXPECT_EQ(p.weeks[0].answered, 9);
    EXPECT_EQ(p.weeks[0].right, 3);
    EXPECT_EQ(p.weeks[1].answered, 0);
    EXPECT_EQ(p.weeks[2].answered, 13);
    ASSERT_EQ(p.weakestWeeks.size(), 3u);
    EXPECT_EQ(p.weakestWeeks[0][0].answered, 2); // family 5 in the first week
    EXPECT_EQ(p.weakestWeeks[0][2].answered, 1);
}

TEST(HistoryProgress, WeeksStartOnMondayByUtc) {
    const int64_t cases[][2] = {
        {kMonday, kMonday}, {kMonday + 7 * kDay - 1, kMonday}, {kMonday - 1, kMonday - 7 * kDay},
        {0, -3 * kDay}, // 1970-01-01 was a Thursday
        {-1, -3 * kDay},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tiklar::WeekStartOf(c[0]), c[1]) << "time " << c[0];
}

TEST(HistoryProgress, EmptyHistoryHasNothing) {
    const tiklar::HistoryProgress p = tiklar::ProgressOf({});
    EXPECT_EQ(p.answered, 0);
    EXPECT_TRUE(p.families.empty() && p.weeks.empty() && p.weakest.empty());
}

} // namespace

namespace {

// The page and the window sum a history up as they read its text: the same as
// from its records, lines that are no records passed over, the answers the
// file could not take counted after the file's.
TEST(HistoryProgress, SummedUpFromTheTextAsFromItsRecords) {
    std::vector<HistoryRecord> records = HandMadeHistory();
    for (HistoryRecord& r : records)
        r.kind = 1;
    const std::vector<HistoryRecord> inFile(records.begin(), records.end() - 3);
    const std::vector<HistoryRecord> after(records.end() - 3, records.end());
    std::string text = tiklar::HistoryText(inFile);
    text.insert(text.find('\n') + 1, "a line put there by hand\r\n");
    text += tiklar::HistoryLine(records.back()).substr(0, 30);

    tiklar::HistoryReading reading;
    EXPECT_EQ(tiklar::ProgressOfText(text, reading, after), tiklar::ProgressOf(records));
    EXPECT_TRUE(reading);
    EXPECT_EQ(reading.skippedLines, 2);
    EXPECT_TRUE(reading.records.empty());

    EXPECT_EQ(tiklar::ProgressOfText("04.01.2027 12:00:00 ответ верный.\r\n", reading, after),
              tiklar::ProgressOf(after));
    EXPECT_EQ(reading.outcome, tiklar::HistoryReading::Outcome::NotAHistory);
}

} // namespace
