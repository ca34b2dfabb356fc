/*
 * Joins introText, the question and one language's listing column into taskText.
 */
#include "BuildTaskText.h"

namespace tiklar {

void BuildTaskText(TaskState& s) {
    s.promptWithLanguage = kPromptWithLanguage;
    s.prompt = kPrompt;
    const std::size_t lang = s.langIndex;
    std::string text = s.introText + '\r' + s.promptWithLanguage + s.listing[1][lang] + "):\r";
    const int lastRow = s.rowCount[lang];
    // Row 1 already stands inside the question's brackets, so the loop starts at 2 and includes
    // lastRow.
    for (int row = 2; row <= lastRow; ++row) {
        text += s.listing[static_cast<std::size_t>(row)][lang];
        text += '\r';
    }
    s.taskText = std::move(text);
}

} // namespace tiklar
