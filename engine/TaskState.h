#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Language.h"

namespace tiklar {

// Rows of the listing table are numbered 1 to 11; row 1 holds the language name.
inline constexpr int kFirstListingRow = 1;
inline constexpr int kLastListingRow = 11;

// listing[row][language]; row 0 exists only so that rows keep their numbers.
using ListingTable = std::array<std::array<std::string, kLanguageCount>, kLastListingRow + 1>;

// Everything the current task consists of. The window owns one record for the
// life of the process; every step of a task reads and writes its fields and keeps
// no state of its own. Created all zero and empty, never reset: each task
// overwrites what its steps write. Texts are UTF-8.
struct TaskState {
    std::array<int16_t, 101> a{}; // array A, indices 0 to 100
    std::array<int16_t, 101> b{}; // array B of two-array fragments, indices 1 to count
    uint8_t lowBound = 0;         // first index of A: 0 or 1
    uint8_t highBound = 0;        // last index of A: 9 or 10
    uint8_t langIndex = 0;        // the Language chosen in the window
    std::array<uint8_t, kLanguageCount> rowCount{}; // last listing row per language, 8 to 11
    uint8_t kind = 0;                               // fragment kind, 1 to 6
    uint8_t variant = 0;                            // 0 to 7; even backward pair form, odd forward
    uint8_t action = 0;                             // what is added to c, 0 to 3: ActionOf
    uint8_t side = 0;               // 0 or 1: SideOf, or CountedSignOf in two-array fragments
    uint8_t count = 0;              // length of A and B in two-array fragments, 20 to 100
    int16_t c = 0;                  // start value until the fragment runs, the answer afterwards
    int16_t swapTemp = 0;           // the fragment's exchange variable t
    int16_t m = 0;                  // -5 to 5, or 2 to 8 in two-array fragments
    int16_t k = 0;                  // subtracted in B[i] = A[i] - k, count - 15 to count - 1
    std::string userAnswer;         // the user's last answer, normalised
    std::string expectedAnswer;     // the final c in the answer format
    ListingTable listing;           // the fragment in every language
    std::string logLine;            // one results-log line while the log is copied
    std::string introText;          // the sentence that describes the array
    std::string promptWithLanguage; // the question with the opening of the language clause
    std::string prompt;             // the question alone
    std::string taskText;           // the full text shown to the user, lines ended by CR
};

// What a single-array fragment adds to c where its condition holds.
enum class Action : uint8_t {
    Count,        // 1
    Element,      // one element of the pair, chosen by SideOf
    Difference,   // the later element of the pair minus the earlier
    LoopVariable, // i
};
inline constexpr int kActionCount = 4;

// The element of the pair that Action::Element adds.
enum class Side : uint8_t { Earlier, Later };

// What a two-array fragment counts: the elements of B below zero or above it.
enum class CountedSign : uint8_t { Negative, Positive };

inline Action ActionOf(const TaskState& s) {
    return static_cast<Action>(s.action);
}

inline Side SideOf(const TaskState& s) {
    return static_cast<Side>(s.side);
}

inline CountedSign CountedSignOf(const TaskState& s) {
    return static_cast<CountedSign>(s.side);
}

} // namespace tiklar
