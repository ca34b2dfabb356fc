#include "ListingTable.h"

namespace tiklar {

void RenderPascal(TaskState&) {}

} // namespace tiklar
