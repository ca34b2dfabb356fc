#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tiklar {

// One task of an attempt as it is stored at join, so that a later change of
// the engine never changes an attempt under way. Texts are UTF-8, lines
// separated by '\n'.
struct DrawnTask {
    std::string text;        // as the trainer shows it: the array, the question, the listing
    int listingRows = 0;     // the last lines of text that are the listing
    std::string expected;    // expectedAnswer, in the answer format
    std::string explanation; // the full «Разбор»
};

// The tasks of an attempt: the one variant tiklar-sheet --pdf FILE -n count
// --variants 1 --lang L --seed seed draws, so that the teacher can print it.
std::vector<DrawnTask> DrawAttemptTasks(uint64_t seed, int lang, int count);

} // namespace tiklar
