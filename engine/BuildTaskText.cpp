#include "BuildTaskText.h"

namespace tiklar {

void BuildTaskText(TaskState& s) {
    s.promptWithLanguage = kPromptWithLanguage;
    s.prompt = kPrompt;
    const std::size_t lang = s.langIndex;
    std::string text = s.introText + '\r' + s.promptWithLanguage + s.listing[1][lang] + "):\r";
    const int lastRow = s.rowCount[lang];
    for (s.loopIndex = 2; s.loopIndex <= lastRow; ++s.loopIndex) {
        text += s.listing[static_cast<std::size_t>(s.loopIndex)][lang];
        text += '\r';
    }
    s.taskText = std::move(text);
}

} // namespace tiklar
