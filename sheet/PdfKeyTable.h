#pragma once

#include <cstdint>
#include <vector>

#include "PdfFonts.h"
#include "PdfPages.h"

namespace tiklar {

// The key's table of answers: a row per variant, a column per task. When a
// row is narrow, copies of the table stand side by side, each carrying its own
// run of variants; when it is too wide, the tasks go into bands one below the
// other. So the table takes as few pages as it can. finals holds the final c
// of variant v's task t at (v - 1) * tasks + (t - 1).
void DrawKeyTable(PdfPages& pages, const PdfFonts& fonts, int variants, int tasks,
                  const std::vector<int16_t>& finals);

} // namespace tiklar
