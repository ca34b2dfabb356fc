#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AnswerReading.h"
#include "Explanation.h"
#include "TaskState.h"

namespace tiklar {

// One checked answer, remembered by what it was: the trainer's history file,
// the page's storage and its saved file all hold these, in one text format.
struct HistoryRecord {
    int64_t time = 0; // when it was checked: seconds since 1970-01-01 00:00 UTC
    int kind = 0;     // the fragment: kind 1 to 6, variant 0 to 7, action 0 to 3, side 0 or 1
    int variant = 0;
    int action = 0;
    int side = 0;
    int family = 0;   // TaskFamilyOf the fragment
    int language = 0; // the Language index the task was shown in
    bool right = false;
    std::string answer; // as typed, UTF-8
    // The misreadings that give this answer, the most specific first; none for
    // a right answer and for one no misreading gives.
    std::vector<std::string> codes;
    // The misreadings that would have changed the answer of this task: a right
    // answer to such a task shows the student did not make them.
    std::vector<std::string> atStake;

    bool operator==(const HistoryRecord&) const = default;
};

// The first line of every history; the number is the format's version.
inline constexpr std::string_view kHistoryHeader = "tiklar-history 1";
inline constexpr int kHistoryVersion = 1;
inline constexpr std::string_view kHistoryLineEnd = "\r\n";

// The record of a checked answer; none unless the answer is a number, since
// only a number gets a verdict. `ran` is the task as its run left it, e its
// explanation (none: the misreadings are not known), `typed` the text as
// typed and `answer` that text read as a number.
std::optional<HistoryRecord> RecordOfAnswer(const TaskState& ran, const Explanation* e,
                                            std::string_view typed, const NormalisedAnswer& answer,
                                            int64_t time);

// One record as a line of the history, without its line end.
std::string HistoryLine(const HistoryRecord& record);
// A whole history: the header line and every record, each line ended by CR LF.
std::string HistoryText(const std::vector<HistoryRecord>& records);

struct HistoryReading {
    enum class Outcome {
        Read,         // records hold every whole record
        NotAHistory,  // the text does not start with the header
        NewerVersion, // written by a newer trainer, in a format this one does not know
    };
    Outcome outcome = Outcome::Read;
    std::vector<HistoryRecord> records;
    // Lines that are not records: a record cut short by a stop while it was
    // written, or a line put there by hand. They are passed over.
    int skippedLines = 0;
    std::string errorText; // Russian, for anything but Read

    explicit operator bool() const { return outcome == Outcome::Read; }
};

// Reads a history. An empty text is an empty history. Lines may end with LF
// or CR LF; a last line without its line end is a record whose writing was
// stopped and is not read.
HistoryReading ReadHistory(std::string_view text);

// A record as its line holds it, checked as ReadHistory checks it: for a
// reader that sums a long history up without keeping its records. The views
// point into the text read.
struct HistoryLineFields {
    int64_t time = 0;
    int family = 0;
    bool right = false;
    std::string_view codes;   // as written: comma-separated, may be empty
    std::string_view atStake; // likewise
};

// Reads a history as ReadHistory does, but hands every record to `take` in
// the order written and keeps none: the reading's records stay empty.
HistoryReading ScanHistory(std::string_view text,
                           const std::function<void(const HistoryLineFields&)>& take);

// The codes of a comma-separated field, one at a time, with no copies.
template <typename Take> void ForEachCode(std::string_view field, Take&& take) {
    while (!field.empty()) {
        const auto comma = field.find(',');
        take(field.substr(0, comma));
        if (comma == std::string_view::npos)
            return;
        field.remove_prefix(comma + 1);
    }
}

// The records of both, each once, in the order of their times (records of
// one time keep the order they had).
std::vector<HistoryRecord> MergeHistories(const std::vector<HistoryRecord>& first,
                                          const std::vector<HistoryRecord>& second);

// The time as the history writes it, "2027-01-03T22:40:05Z", and back.
std::string HistoryTimeText(int64_t time);
std::optional<int64_t> ReadHistoryTime(std::string_view text);

} // namespace tiklar
