#include "NewTask.h"

#include "BuildTaskText.h"
#include "DrawTask.h"
#include "FormatAnswer.h"
#include "ListingTable.h"
#include "RunFragment.h"

namespace tiklar {

void NewTask(TaskState& s, RandomSource& random) {
    DrawTask(s, random);
    // The rows show the start value of c, which the simulator overwrites.
    FillListing(s);
    BuildTaskText(s);
    RunFragment(s);
    s.expectedAnswer = FormatAnswer(s.c);
}

} // namespace tiklar
