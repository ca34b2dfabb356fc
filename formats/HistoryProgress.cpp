/*
 * Sums a history of answers into totals, per-family results, misreading counts and weekly shares.
 * Answers from records or straight from a history's text go one at a time through the same tally,
 * which updates the overall and the family figures together. Once the last answer is in, a closing
 * step sorts the misreadings, computes trends, fills empty weeks and picks the weakest families.
 * The order of adding matters, since a trend compares the latest answers with those before them.
 */
#include "HistoryProgress.h"

#include <algorithm>
#include <array>
#include <map>

#include "TaskFamilies.h"

namespace tiklar {

namespace {

constexpr int64_t kDay = 24 * 60 * 60;
constexpr int64_t kWeek = 7 * kDay;
// 1970-01-01 was a Thursday: three days after the Monday that began its week.
constexpr int64_t kEpochAfterMonday = 3 * kDay;

// A new code starts at zero and is then counted like a known one. The latest time is a maximum, so
// an answer added out of order can't move it back.
void Count(std::vector<MisreadingCount>& counts, std::string_view code, int64_t time) {
    auto found = std::find_if(counts.begin(), counts.end(),
                              [&](const MisreadingCount& m) { return m.code == code; });
    if (found == counts.end()) {
        counts.push_back({std::string(code), 0, time});
        found = counts.end() - 1;
    }
    ++found->made;
    found->last = std::max(found->last, time);
}

// Equal counts put the more recently made first; if the times are equal too, the stable sort keeps
// the order of first appearance.
void MostOftenFirst(std::vector<MisreadingCount>& counts) {
    std::stable_sort(counts.begin(), counts.end(),
                     [](const MisreadingCount& a, const MisreadingCount& b) {
                         return a.made != b.made ? a.made > b.made : a.last > b.last;
                     });
}

// With 14 answers, 2 of the first 4 right and 7 of the last 10, the result is 0.7 - 0.5 = 0.2. The
// early return keeps the split inside the vector and the second divisor above zero.
std::optional<double> Trend(const std::vector<bool>& verdicts) {
    const auto n = static_cast<int>(verdicts.size());
    if (n <= kTrendWindow)
        return std::nullopt;
    const auto split = verdicts.end() - kTrendWindow;
    const auto recent = std::count(split, verdicts.end(), true);
    const auto before = std::count(verdicts.begin(), split, true);
    return static_cast<double>(recent) / kTrendWindow -
           static_cast<double>(before) / (n - kTrendWindow);
}

// Every week from the first to the last, the empty ones too, so that a chart
// shows the gaps.
std::vector<WeekShare> Weeks(const std::map<int64_t, WeekShare>& byWeek, int64_t first,
                             int64_t last) {
    std::vector<WeekShare> weeks;
    // Both bounds and the map's keys come from WeekStartOf, so stepping by whole weeks meets each
    // key exactly.
    for (int64_t week = first; week <= last; week += kWeek) {
        const auto found = byWeek.find(week);
        weeks.push_back(found == byWeek.end() ? WeekShare{week, 0, 0} : found->second);
    }
    return weeks;
}

} // namespace

int64_t WeekStartOf(int64_t time) {
    // Division must round down, not toward zero, for times before the first Monday. Four days
    // before 1970 is -1 day since Monday and gives week -1, so the result is ten days before 1970,
    // a Monday; plain division would give a Monday later than the time itself.
    const int64_t sinceMonday = time + kEpochAfterMonday;
    const int64_t weeks =
        sinceMonday >= 0 ? sinceMonday / kWeek : (sinceMonday - kWeek + 1) / kWeek;
    return weeks * kWeek - kEpochAfterMonday;
}

namespace {

// The answers of a history added one at a time, in the order written.
class ProgressTally {
public:
    // The codes arrive as a callable that passes each code to a visitor, so stored strings and
    // views into a text are counted alike without building a list.
    template <typename Codes>
    void Add(int64_t time, int familyNumber, bool right, const Codes& codes) {
        // A family number out of range goes to slot 0, which Done skips: such an answer counts in
        // the totals and weeks but in no family.
        const auto f = static_cast<std::size_t>(
            familyNumber >= 1 && familyNumber <= kTaskFamilyCount ? familyNumber : 0);
        FamilyProgress& family = families_[f];
        ++family.answered;
        family.right += right;
        verdicts_[f].push_back(right);
        codes([&](std::string_view code) {
            Count(family.misreadings, code, time);
            Count(progress_.misreadings, code, time);
        });
        const int64_t week = WeekStartOf(time);
        // The first answer sets both bounds, so this test has to come before the total is
        // increased below.
        if (progress_.answered == 0)
            firstWeek_ = lastWeek_ = week;
        firstWeek_ = std::min(firstWeek_, week);
        lastWeek_ = std::max(lastWeek_, week);
        for (WeekShare* share : {&WeekOf(allWeeks_, allCursor_, week),
                                 &WeekOf(familyWeeks_[f], familyCursors_[f], week)}) {
            ++share->answered;
            share->right += right;
        }
        ++progress_.answered;
        progress_.right += right;
    }

    HistoryProgress Done();

private:
    // Answers come in the order of time, so most fall into the week of the one before.
    struct WeekCursor {
        int64_t week = 0;
        WeekShare* share = nullptr;
    };
    static WeekShare& WeekOf(std::map<int64_t, WeekShare>& byWeek, WeekCursor& cursor,
                             int64_t week) {
        // The kept pointer stays valid while other weeks are inserted, because a map doesn't move
        // its elements.
        if (!cursor.share || cursor.week != week) {
            cursor = {week, &byWeek[week]};
            cursor.share->weekStart = week;
        }
        return *cursor.share;
    }

    HistoryProgress progress_;
    WeekCursor allCursor_;
    std::array<WeekCursor, kTaskFamilyCount + 1> familyCursors_{};
    std::array<FamilyProgress, kTaskFamilyCount + 1> families_{};
    // Kept in the order added, for Trend.
    std::array<std::vector<bool>, kTaskFamilyCount + 1> verdicts_{};
    std::array<std::map<int64_t, WeekShare>, kTaskFamilyCount + 1> familyWeeks_{};
    std::map<int64_t, WeekShare> allWeeks_;
    int64_t firstWeek_ = 0;
    int64_t lastWeek_ = 0;
};

// Moves the results out of the tally, so it is called once, after the last Add.
HistoryProgress ProgressTally::Done() {
    HistoryProgress progress = std::move(progress_);
    if (progress.answered == 0)
        return progress;
    MostOftenFirst(progress.misreadings);
    for (int f = 1; f <= kTaskFamilyCount; ++f) {
        FamilyProgress& family = families_[static_cast<std::size_t>(f)];
        if (family.answered == 0)
            continue;
        family.family = f;
        family.trend = Trend(verdicts_[static_cast<std::size_t>(f)]);
        MostOftenFirst(family.misreadings);
        progress.families.push_back(std::move(family));
    }
    progress.weeks = Weeks(allWeeks_, firstWeek_, lastWeek_);

    // These point into progress.families, so they are collected only after its last push_back.
    std::vector<const FamilyProgress*> candidates;
    for (const FamilyProgress& family : progress.families)
        if (family.answered >= kWeakestLeast && family.right < family.answered)
            candidates.push_back(&family);
    // On equal shares the family with more answers comes first, and after that the families' order
    // holds.
    std::stable_sort(
        candidates.begin(), candidates.end(), [](const FamilyProgress* a, const FamilyProgress* b) {
            return a->Share() != b->Share() ? a->Share() < b->Share() : a->answered > b->answered;
        });
    candidates.resize(std::min<std::size_t>(candidates.size(), 3));
    for (const FamilyProgress* family : candidates) {
        progress.weakest.push_back(family->family);
        // The overall bounds are used, not the family's own, so each list matches progress.weeks
        // entry for entry.
        progress.weakestWeeks.push_back(
            Weeks(familyWeeks_[static_cast<std::size_t>(family->family)], firstWeek_, lastWeek_));
    }
    return progress;
}

} // namespace

namespace {

void AddRecords(ProgressTally& tally, const std::vector<HistoryRecord>& records) {
    for (const HistoryRecord& r : records)
        tally.Add(r.time, r.family, r.right, [&r](auto&& take) {
            for (const std::string& code : r.codes)
                take(code);
        });
}

} // namespace

HistoryProgress ProgressOf(const std::vector<HistoryRecord>& records) {
    ProgressTally tally;
    AddRecords(tally, records);
    return tally.Done();
}

HistoryProgress ProgressOfText(std::string_view text, HistoryReading& reading,
                               const std::vector<HistoryRecord>& after) {
    ProgressTally tally;
    reading = ScanHistory(text, [&tally](const HistoryLineFields& line) {
        tally.Add(line.time, line.family, line.right,
                  [&line](auto&& take) { ForEachCode(line.codes, take); });
    });
    // Drops whatever was tallied from a text that turned out unreadable, before the later records
    // are added.
    if (!reading)
        tally = ProgressTally();
    AddRecords(tally, after);
    return tally.Done();
}

} // namespace tiklar
