#include "AnswerKey.h"

#include <charconv>
#include <optional>

#include "ExplanationText.h"

namespace tiklar {

namespace {

constexpr const char* kKeyLineEnd = "\r\n";

// Numbers in the key are plain decimal, like those of the task text.
void AppendNumber(std::string& out, long long value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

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
    std::string out = "Ключ к заданиям, добавленным в файл \"" + sheetName + "\" (заданий: ";
    AppendNumber(out, taskCount);
    out += ", начальное значение генератора: ";
    out += std::to_string(seed);
    out += ")";
    out += kKeyLineEnd;
    out += kKeyLineEnd;
    return out;
}

std::string ComposeKeyEntry(int number, const TaskState& s, const ExplanationTrace& trace) {
    std::string out = "Задание ";
    AppendNumber(out, number);
    out += ". Ответ: " + s.expectedAnswer + kKeyLineEnd;
    // The sheet's language, or Pascal, the first, for a sheet in all five.
    if (const std::optional<Explanation> e = trace.Explain(s, s.langIndex))
        AppendWithKeyLineEnds(out, ExplanationText(*e, ExplanationForm::Full));
    out += kKeyLineEnd;
    return out;
}

} // namespace tiklar
