#include "ExportQuestions.h"

#include "TrainerTexts.h"

namespace tiklar {

// «Да» to the first question writes the shown language; «Нет» asks whether to
// write all five, and only «Да» to that writes them.
ExportStep NextExportStep(const TaskState& s, const std::string& shownLanguage,
                          const std::vector<ExportReply>& replies) {
    if (replies.empty())
        return {FirstExportQuestion(shownLanguage), true, std::nullopt};
    if (replies[0] == ExportReply::Yes)
        return {std::nullopt, false, EntryForm::OneLanguage};
    if (replies[0] != ExportReply::No)
        return {};
    if (replies.size() == 1)
        return {AllLanguagesQuestion(s), false, std::nullopt};
    if (replies[1] == ExportReply::Yes)
        return {std::nullopt, false, EntryForm::AllLanguages};
    return {};
}

} // namespace tiklar
