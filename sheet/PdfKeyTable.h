#pragma once

#include <QString>

#include <vector>

#include "PdfFonts.h"
#include "PdfPages.h"

namespace tiklar {

// The key's table of answers: a row per variant, a column per task. Up to 10
// tasks the columns stand in one band, in a smaller size when the answers are
// wide; more go into bands one below the other. When a row is narrow, copies of
// the table stand side by side, each carrying its own run of variants. A band
// that runs on to the next page repeats its head row there; no row is split.
// answers[v][t] is the answer of variant v + 1's task t + 1 as the table shows it.
void DrawKeyTable(PdfPages& pages, const PdfFonts& fonts,
                  const std::vector<std::vector<QString>>& answers);

} // namespace tiklar
