#include "ListingTable.h"

namespace tiklar {

void RenderBasic(TaskState&) {}

} // namespace tiklar
