#include "ListingTable.h"

namespace tiklar {

void RenderPython(TaskState&) {}

} // namespace tiklar
