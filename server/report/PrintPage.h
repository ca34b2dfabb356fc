#pragma once

#include <string>
#include <vector>

#include "ClassStorage.h"

namespace tiklar {

struct PrintedAttempt {
    Attempt attempt;
    std::vector<AttemptTask> tasks;
};

// Students' variants as a page to print, with the texts of tiklar-sheet's
// PDF: the work's title, «Вариант 1», the name and class filled in, each
// task with its array, question and listing and a line for the answer; one
// variant per printed page. With the key, each variant is followed by its
// answers on a page of their own.
std::string PrintPage(const Work& work, const std::vector<PrintedAttempt>& attempts, bool withKey);

} // namespace tiklar
