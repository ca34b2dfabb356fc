#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TaskEntryText.h"
#include "TaskState.h"

namespace tiklar {

// What the user said to one question of «В файл». Cancel, or a box closed
// without a choice, is Other.
enum class ExportReply { Yes, No, Other };

// The next thing «В файл» does after the replies so far: ask a question (with
// «Отмена» beside «Да» and «Нет» where `withCancel`), or stop with the form of
// the entry to write, none when nothing is written. The desktop's boxes and the
// page's both follow it.
struct ExportStep {
    std::optional<std::string> question;
    bool withCancel = false;
    std::optional<EntryForm> form;
};

// shownLanguage is the text of the language box, which the first question repeats.
ExportStep NextExportStep(const TaskState& s, const std::string& shownLanguage,
                          const std::vector<ExportReply>& replies);

} // namespace tiklar
