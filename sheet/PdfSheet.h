#pragma once

#include <QString>

#include <cstdint>

#include "SheetOptions.h"
#include "SheetOutcome.h"

namespace tiklar {

// Size in points of a one-language listing: readable at a desk, and the
// widest row takes little more than half the line.
inline constexpr double kPdfListingPoints = 10;

// What a PDF run wrote.
struct PdfSheetPages {
    int tasks = 0;    // in all variants together
    int sheet = 0;    // pages of options.pdfPath
    int keyStart = 0; // the page of options.pdfPath where the key starts; 0: none there
    int key = 0;      // pages of options.keyPdfPath
};

// Writes the print-ready sheet to options.pdfPath: options.variants variants,
// each from a new page, of options.taskCount new tasks or of the tasks of
// options.fromPath; then the key, on pages of the same file with
// options.pdfKey, in options.keyPdfPath of its own when that is given. New
// tasks come from one sequence started with seed. A file appears only whole: it
// is written beside its place and renamed over it at the end, so a failure
// leaves an earlier file of that name as it was. Needs a QGuiApplication.
SheetOutcome WritePdfSheet(const SheetOptions& options, uint64_t seed, PdfSheetPages& pages);

// What a successful run wrote, for the teacher, with the seed that draws the
// same sheet again.
QString PdfSheetSummary(const SheetOptions& options, uint64_t seed, const PdfSheetPages& pages);

} // namespace tiklar
