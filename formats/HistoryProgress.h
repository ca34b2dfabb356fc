#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AnswerHistory.h"

namespace tiklar {

// How often one misreading was made, and when last.
struct MisreadingCount {
    std::string code;
    int made = 0;
    int64_t last = 0; // the time of the latest answer it gave
    bool operator==(const MisreadingCount&) const = default;
};

// The answers of one family.
struct FamilyProgress {
    int family = 0;
    int answered = 0;
    int right = 0;
    // The share right of the last kTrendWindow answers less that of the ones
    // before them; none until there are answers before the last ones.
    std::optional<double> trend;
    std::vector<MisreadingCount> misreadings; // the most often made first
    double Share() const { return answered ? static_cast<double>(right) / answered : 0.0; }
    bool operator==(const FamilyProgress&) const = default;
};

// The answers of one week, Monday to Sunday by UTC.
struct WeekShare {
    int64_t weekStart = 0; // Monday 00:00 UTC, seconds since 1970
    int answered = 0;
    int right = 0;
    double Share() const { return answered ? static_cast<double>(right) / answered : 0.0; }
    bool operator==(const WeekShare&) const = default;
};

inline constexpr int kTrendWindow = 10;
// A family is among the weakest only once it has this many answers.
inline constexpr int kWeakestLeast = 3;

struct HistoryProgress {
    int answered = 0;
    int right = 0;
    std::vector<FamilyProgress> families;     // the families answered, in the families' order
    std::vector<MisreadingCount> misreadings; // over all families, the most often made first
    std::vector<WeekShare> weeks;             // every week from the first answer to the last
    std::vector<int> weakest;                 // up to three families, the lowest share first
    std::vector<std::vector<WeekShare>> weakestWeeks; // their weeks, as weeks
    bool operator==(const HistoryProgress&) const = default;
};

// The records in the order they were written.
HistoryProgress ProgressOf(const std::vector<HistoryRecord>& records);
// ProgressOf the records of a history's text followed by `after`, read
// without keeping them: the reading says whether the text is a history (its
// records stay empty); when it is not, the progress is that of `after` alone.
HistoryProgress ProgressOfText(std::string_view text, HistoryReading& reading,
                               const std::vector<HistoryRecord>& after = {});

// The Monday 00:00 UTC that starts the week of a time.
int64_t WeekStartOf(int64_t time);

} // namespace tiklar
