#include "NewTask.h"

#include "BuildTaskText.h"
#include "DrawTask.h"
#include "FormatAnswer.h"
#include "ListingTable.h"
#include "RunFragment.h"

namespace tiklar {

void NewTask(TaskState& s, RandomSource& random, FragmentTrace* trace) {
    DrawTask(s, random);
    CompleteTask(s, trace);
}

void CompleteTask(TaskState& s, FragmentTrace* trace) {
    // The rows show the start value of c, which the simulator overwrites.
    FillListing(s);
    BuildTaskText(s);
    RunFragment(s, trace);
    s.expectedAnswer = FormatAnswer(s.c);
}

} // namespace tiklar
