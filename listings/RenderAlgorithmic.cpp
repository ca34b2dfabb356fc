#include "ListingTable.h"

namespace tiklar {

void RenderAlgorithmic(TaskState&) {}

} // namespace tiklar
