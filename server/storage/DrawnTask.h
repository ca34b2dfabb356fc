#pragma once

#include <string>
#include <vector>

namespace tiklar {

// Which fragment a task shows: the catalogue's kind (1 to 6) and variant
// (0 to 7), and the action that changes c (0 to 3). Kind 0: not known (an
// attempt stored before the server kept it).
struct FragmentKind {
    int kind = 0;
    int variant = 0;
    int action = 0;
};

// One task of an attempt as it is stored at join, so that a later change of
// the engine never changes an attempt under way. Texts are UTF-8, lines
// separated by '\n'.
struct DrawnTask {
    std::string text;        // as the trainer shows it: the array, the question, the listing
    int listingRows = 0;     // the last lines of text that are the listing
    std::string expected;    // expectedAnswer, in the answer format
    std::string explanation; // the full «Разбор»
    FragmentKind fragment;
    // The misreadings that would change this task's answer (their codes, the
    // most specific first), for the aimed draw of the student's next works.
    std::vector<std::string> atStake{};
};

} // namespace tiklar
