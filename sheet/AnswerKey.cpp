#include "AnswerKey.h"

#include <optional>

#include "ExplanationText.h"

namespace tiklar {

namespace {

constexpr const char* kKeyLineEnd = "\r\n";

// The explanation's lines end in LF; the key's in CR LF.
void AppendWithKeyLineEnds(std::string& out, const std::string& text) {
    for (char ch : text) {
        if (ch == '\n')
            out += kKeyLineEnd;
        else
            out += ch;
    }
}

} // namespace

std::string ComposeKeyHeading(const std::string& sheetName, int taskCount, uint64_t seed) {
    // Numbers in the key are plain decimal, like those of the task text.
    std::string out = "Ключ к заданиям, добавленным в файл \"" + sheetName +
                      "\" (заданий: " + std::to_string(taskCount) +
                      ", начальное значение генератора: " + std::to_string(seed) + ")";
    out += kKeyLineEnd;
    out += kKeyLineEnd;
    return out;
}

std::string ComposeKeyEntry(int number, const TaskState& s, const ExplanationTrace& trace,
                            EntryForm form) {
    std::string out = "Задание " + std::to_string(number) + ". Ответ: " + s.expectedAnswer;
    // The sheet's language, or Pascal, the first, for a sheet in all five.
    const std::optional<Explanation> e = trace.Explain(s, s.langIndex);
    if (e && form == EntryForm::AllLanguages)
        out += " (разбор — " + LanguagePhrase(*e) + ")";
    out += kKeyLineEnd;
    if (e)
        AppendWithKeyLineEnds(out, ExplanationText(*e, ExplanationForm::Full));
    out += kKeyLineEnd;
    return out;
}

} // namespace tiklar
