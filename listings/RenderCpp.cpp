#include "ListingTable.h"

namespace tiklar {

void RenderCpp(TaskState&) {}

} // namespace tiklar
