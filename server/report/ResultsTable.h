#pragma once

#include <string>
#include <vector>

#include "ClassStorage.h"

namespace tiklar {

// The command that prints a student's own variant as a PDF: the same seed,
// language and number of tasks, the work's title; quoted for the shell.
std::string SheetCommand(const Work& work, const Attempt& attempt);

// A cell of a CSV for a spreadsheet: quoted when it holds a separator, a
// quote or a line break; a text a spreadsheet would take for a formula is
// kept as text.
std::string CsvCell(std::string text);

// A work's results for a spreadsheet: UTF-8 with a byte order mark, ';'
// between cells, CR LF after each row. Times are the server's local time.
std::string ResultsCsvText(const Work& work, const std::vector<AttemptAnswers>& attempts);

} // namespace tiklar
