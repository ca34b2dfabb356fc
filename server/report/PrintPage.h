#pragma once

#include <string>
#include <vector>

#include "ClassStorage.h"

namespace tiklar {

struct PrintedAttempt {
    Attempt attempt;
    std::vector<AttemptTask> tasks;
    int number = 1; // the student's place in the work's table: the variant's number
};

// Students' variants as a page to print, with the texts of tiklar-sheet's
// PDF: the work's title, «Вариант 3 — Иванова Мария» (numbered by the
// student's place in the table, so that a pile of sheets can be told
// apart), the name and class filled in, each task with its array, question
// and listing and a line for the answer. The page's script lays each
// variant out on whole pages and starts each on an odd page, so that a
// two-sided printout never puts two students on one sheet. With the key,
// each variant is followed by its answers, from an odd page too.
std::string PrintPage(const Work& work, const std::vector<PrintedAttempt>& attempts, bool withKey);

} // namespace tiklar
