#include "TaskEntryText.h"

#include <algorithm>

#include "TiklarSettings.h"

namespace tiklar {

namespace {

void AppendLine(std::string& entry, const std::string& line) {
    entry += line;
    entry += "\r\n";
}

// The header line, then rows 2 to the language's own last row.
void AppendLanguageBlock(std::string& entry, TaskState& s, int lang) {
    const auto column = static_cast<std::size_t>(lang);
    AppendLine(entry, kLanguageHeaderStart + s.listing[1][column] + ":");
    const int lastRow = std::min<int>(s.rowCount[column], kLastListingRow);
    for (s.loopIndex = 2; s.loopIndex <= lastRow; ++s.loopIndex)
        AppendLine(entry, s.listing[static_cast<std::size_t>(s.loopIndex)][column]);
}

} // namespace

std::string ComposeTaskEntryText(TaskState& s, EntryForm form, bool withAnswer) {
    std::string entry;
    AppendLine(entry, s.introText);
    AppendLine(entry, s.prompt);
    if (form == EntryForm::OneLanguage) {
        AppendLanguageBlock(entry, s, s.langIndex);
    } else {
        for (int lang = 0; lang < kLanguageCount; ++lang)
            AppendLanguageBlock(entry, s, lang);
    }
    AppendLine(entry, std::string(kEntryFooterStart) + TIKLAR_EXPORT_CREDIT ")");
    if (withAnswer)
        AppendLine(entry, kAnswerLineStart + s.expectedAnswer);
    AppendLine(entry, "");
    return entry;
}

} // namespace tiklar
