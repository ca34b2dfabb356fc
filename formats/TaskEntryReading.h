#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tiklar {

// One language block of an entry: the language's index and its rows exactly
// as written, leading spaces included.
struct ReadListing {
    int language = 0;
    std::vector<std::string> rows;
};

// One entry of the tasks file as ComposeTaskEntryText writes it; texts UTF-8.
struct ReadTaskEntry {
    std::string introText;
    std::vector<ReadListing> listings; // one language, or all five in index order
    std::optional<int16_t> answer;     // the final c, when the entry has its answer line
};

// What a tasks file held: its entries, or the first line that is not in the
// format (0 when the fault is the file as a whole) with a Russian reason.
struct TaskFileContents {
    std::vector<ReadTaskEntry> entries;
    std::size_t faultLine = 0;
    std::string fault; // empty when the whole file was read
};

// Reads the bytes of a tasks file written by the trainer's export or by
// tiklar-sheet: Windows-1251, lines ended by CR LF (a bare LF is taken too),
// entries with or without their answer line, in one language or in all five.
// A file in another code page, a binary file and one that stops within an
// entry are refused, naming the line.
TaskFileContents ReadTaskEntries(std::string_view bytes);

} // namespace tiklar
