#pragma once

#include <QString>

#include <cstdint>

#include "SheetOptions.h"

namespace tiklar {

// Size in points of a one-language listing: readable at a desk, and the
// widest row takes little more than half the line.
inline constexpr double kPdfListingPoints = 10;

// Writes the print-ready sheet to options.pdfPath: options.variants variants of
// options.taskCount tasks, each from a new page, then with options.pdfKey the
// key pages. All tasks come from one sequence started with seed. The file
// appears only whole: it is written beside its place and renamed over it at the
// end, so a failure leaves an earlier file of that name as it was. Needs a
// QGuiApplication. Returns the Russian reason of a failure, empty on success;
// pageCount gets the number of pages written.
QString WritePdfSheet(const SheetOptions& options, uint64_t seed, int& pageCount);

// What a successful run wrote, for the teacher, with the seed that draws the
// same sheet again.
QString PdfSheetSummary(const SheetOptions& options, uint64_t seed, int pageCount);

} // namespace tiklar
