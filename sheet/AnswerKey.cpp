#include "AnswerKey.h"

#include <charconv>

namespace tiklar {

namespace {

constexpr const char* kKeyLineEnd = "\r\n";

// Numbers in the key are plain decimal, like those of the task text.
void AppendNumber(std::string& out, long long value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void AppendTwoArrayCounts(std::string& out, const TaskState& s) {
    int below = 0;
    int above = 0;
    for (int i = 1; i <= s.count; ++i) {
        const int value = s.b[static_cast<std::size_t>(i)];
        below += value < 0;
        above += value > 0;
    }
    out += "Элементов B меньше 0: ";
    AppendNumber(out, below);
    out += ", больше 0: ";
    AppendNumber(out, above);
    out += kKeyLineEnd;
}

} // namespace

void KeyTrace::Step(const TaskState& s, int i, bool held) {
    lines_ += "i = ";
    AppendNumber(lines_, i);
    lines_ += held ? ": условие выполнено, c = " : ": условие не выполнено, c = ";
    AppendNumber(lines_, s.c);
    lines_ += ", A = ";
    for (int index = s.lowBound; index <= s.highBound; ++index) {
        if (index > s.lowBound)
            lines_ += ", ";
        AppendNumber(lines_, s.a[static_cast<std::size_t>(index)]);
    }
    lines_ += kKeyLineEnd;
}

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

std::string ComposeKeyEntry(int number, const TaskState& s, const KeyTrace& trace) {
    std::string out = "Задание ";
    AppendNumber(out, number);
    out += ". Ответ: " + s.expectedAnswer + kKeyLineEnd;
    if (IsTwoArray(s))
        AppendTwoArrayCounts(out, s);
    else
        out += trace.lines();
    out += kKeyLineEnd;
    return out;
}

} // namespace tiklar
