#pragma once

#include "TaskParams.h"

namespace tiklar::testing {

// Tasks whose explanations were worked through by hand, one per form.

// Kind 3 backward, c from 2: the large values travel to the end.
inline TaskParams BackwardPair(int action = 0) {
    return {.kind = 3,
            .variant = 0,
            .action = action,
            .lowBound = 0,
            .highBound = 9,
            .c = 2,
            .values = {-3, 4, 4, 1, -5, 9, 0, 2, 7, -1}};
}

// Kind 5 forward, the later element against m = 2, adding the later element.
inline const TaskParams kForwardPairWithM{.kind = 5,
                                          .variant = 1,
                                          .action = 1,
                                          .side = 1,
                                          .highBound = 9,
                                          .c = -4,
                                          .m = 2,
                                          .values = {5, 0, 3, 3, -4, 8, 1, 11, 2}};

// Kind 6 against the first element, adding the difference of the pair.
inline const TaskParams kEndElement{
    .kind = 6, .variant = 0, .action = 2, .c = 10, .values = {4, -2, 7, 4, 0, 5, -5, 9, 3, 6}};

// Kind 4 forward, a difference against the loop variable, adding i.
inline const TaskParams kDifferenceAgainstI{.kind = 4,
                                            .variant = 3,
                                            .action = 3,
                                            .lowBound = 0,
                                            .highBound = 10,
                                            .values = {3, 8, 1, 1, 6, -2, 5, 12, 0, 4, 4}};

} // namespace tiklar::testing
