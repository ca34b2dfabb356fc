#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "TaskEntryReading.h"
#include "TaskState.h"

namespace tiklar {

// One program of a task as a PDF sheet shows it: the language's name and the
// rows exactly as the trainer renders them.
struct PrintedListing {
    QString name;
    std::vector<QString> rows;
};

// A task as a PDF sheet shows it: the array, then one program or all five,
// whether it was drawn for the sheet or read from a tasks file.
struct PrintedTask {
    QString introText;
    std::vector<PrintedListing> listings;
};

// A drawn task in the language of a one-language sheet, or in all five.
PrintedTask Printed(const TaskState& s, const std::optional<int>& language);
PrintedTask Printed(const ReadTaskEntry& entry);

// The name of language lang as the trainer shows it.
QString LanguageName(int lang);

} // namespace tiklar
