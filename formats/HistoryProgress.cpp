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

void Count(std::vector<MisreadingCount>& counts, const std::string& code, int64_t time) {
    auto found = std::find_if(counts.begin(), counts.end(),
                              [&](const MisreadingCount& m) { return m.code == code; });
    if (found == counts.end()) {
        counts.push_back({code, 0, time});
        found = counts.end() - 1;
    }
    ++found->made;
    found->last = std::max(found->last, time);
}

void MostOftenFirst(std::vector<MisreadingCount>& counts) {
    std::stable_sort(counts.begin(), counts.end(),
                     [](const MisreadingCount& a, const MisreadingCount& b) {
                         return a.made != b.made ? a.made > b.made : a.last > b.last;
                     });
}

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
    for (int64_t week = first; week <= last; week += kWeek) {
        const auto found = byWeek.find(week);
        weeks.push_back(found == byWeek.end() ? WeekShare{week, 0, 0} : found->second);
    }
    return weeks;
}

} // namespace

int64_t WeekStartOf(int64_t time) {
    const int64_t sinceMonday = time + kEpochAfterMonday;
    const int64_t weeks = sinceMonday >= 0 ? sinceMonday / kWeek : (sinceMonday - kWeek + 1) / kWeek;
    return weeks * kWeek - kEpochAfterMonday;
}

HistoryProgress ProgressOf(const std::vector<HistoryRecord>& records) {
    HistoryProgress progress;
    if (records.empty())
        return progress;
    std::array<FamilyProgress, kTaskFamilyCount + 1> families{};
    std::array<std::vector<bool>, kTaskFamilyCount + 1> verdicts{};
    std::array<std::map<int64_t, WeekShare>, kTaskFamilyCount + 1> familyWeeks{};
    std::map<int64_t, WeekShare> allWeeks;
    int64_t firstWeek = WeekStartOf(records.front().time);
    int64_t lastWeek = firstWeek;
    for (const HistoryRecord& r : records) {
        const auto f = static_cast<std::size_t>(r.family >= 1 && r.family <= kTaskFamilyCount ? r.family : 0);
        FamilyProgress& family = families[f];
        ++family.answered;
        family.right += r.right;
        verdicts[f].push_back(r.right);
        for (const std::string& code : r.codes) {
            Count(family.misreadings, code, r.time);
            Count(progress.misreadings, code, r.time);
        }
        const int64_t week = WeekStartOf(r.time);
        firstWeek = std::min(firstWeek, week);
        lastWeek = std::max(lastWeek, week);
        for (auto* byWeek : {&allWeeks, &familyWeeks[f]}) {
            WeekShare& share = (*byWeek)[week];
            share.weekStart = week;
            ++share.answered;
            share.right += r.right;
        }
        ++progress.answered;
        progress.right += r.right;
    }
    MostOftenFirst(progress.misreadings);
    for (int f = 1; f <= kTaskFamilyCount; ++f) {
        FamilyProgress& family = families[static_cast<std::size_t>(f)];
        if (family.answered == 0)
            continue;
        family.family = f;
        family.trend = Trend(verdicts[static_cast<std::size_t>(f)]);
        MostOftenFirst(family.misreadings);
        progress.families.push_back(std::move(family));
    }
    progress.weeks = Weeks(allWeeks, firstWeek, lastWeek);

    std::vector<const FamilyProgress*> candidates;
    for (const FamilyProgress& family : progress.families)
        if (family.answered >= kWeakestLeast && family.right < family.answered)
            candidates.push_back(&family);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const FamilyProgress* a, const FamilyProgress* b) {
                         return a->Share() != b->Share() ? a->Share() < b->Share()
                                                         : a->answered > b->answered;
                     });
    candidates.resize(std::min<std::size_t>(candidates.size(), 3));
    for (const FamilyProgress* family : candidates) {
        progress.weakest.push_back(family->family);
        progress.weakestWeeks.push_back(
            Weeks(familyWeeks[static_cast<std::size_t>(family->family)], firstWeek, lastWeek));
    }
    return progress;
}

} // namespace tiklar
