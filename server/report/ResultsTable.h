#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ClassStorage.h"

namespace tiklar {

// A column of the results, in the CSV, in the teacher's live table, or in
// both: one list, so that the two name their columns alike and in one order.
struct ResultColumn {
    const char* name;
    bool inCsv;
    bool inLiveTable;
};
// Before the tasks' columns: who the student is and when they worked.
inline constexpr ResultColumn kStudentColumns[] = {
    {"Фамилия", true, true}, {"Имя", true, true},   {"Класс", true, true},
    {"Язык", true, false},   {"Начал", true, true}, {"Закончил", true, true},
};
// After them: the totals.
inline constexpr ResultColumn kTotalColumns[] = {
    {"Верно", true, true},        {"Процент", true, false},  {"Ошибки", true, false},
    {"Коды ошибок", true, false}, {"Отвечено", false, true}, {"Активность", false, true},
};

// The names of the live table's columns of a list.
template <std::size_t n>
std::vector<std::string> LiveTableColumns(const ResultColumn (&columns)[n]) {
    std::vector<std::string> names;
    for (const ResultColumn& column : columns)
        if (column.inLiveTable)
            names.push_back(column.name);
    return names;
}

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
