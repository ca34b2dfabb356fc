#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "ClassStorage.h"

namespace tiklar {

// The journal of a class and of one student: pure functions of what the
// storage reads (ClassJournalData, StudentJournalData), so that the page, the
// CSV, the print page and the pictures count alike.

nlohmann::json ClassJournalJson(const ClassJournalData& journal);
nlohmann::json StudentJournalJson(const StudentJournalData& journal);

// One row per student, a column per work (its score) and one per family (the
// percent right); as the results CSV, for a spreadsheet.
std::string ClassJournalCsv(const ClassJournalData& journal);

// The class's students × works table and its families, to print.
std::string ClassJournalPrintPage(const ClassJournalData& journal, int64_t now);

// The pictures, as SVG: the class's share right by work, and a student's
// share right by family.
std::string ClassChartSvg(const ClassJournalData& journal);
std::string StudentChartSvg(const StudentJournalData& journal);

} // namespace tiklar
