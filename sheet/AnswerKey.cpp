/*
 * Composes the answer key of a run: a heading, then an entry for each task. Both functions add up
 * the room their text may need, hand that figure to a Windows1251Writer over the caller's buffer,
 * then write the pieces in reading order. The fixed phrases are constants because each is both
 * measured and written; a piece added to the text belongs in the sum too.
 */
#include "AnswerKey.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

#include "ExplanationText.h"
#include "Windows1251.h"

namespace tiklar {

namespace {

// The room of a number in the key: the digits of the widest one written
// (a uint64_t) and a sign.
constexpr std::size_t kNumberRoom = std::numeric_limits<uint64_t>::digits10 + 2;

// Numbers in the key are plain decimal, like those of the task text; their
// digits are the same bytes in the code page.
template <typename Number> void WriteNumber(Windows1251Writer& writer, Number value) {
    static_assert(sizeof(Number) <= sizeof(uint64_t));
    std::array<char, kNumberRoom> digits;
    // digits10 is 19 for uint64_t, yet its largest value has 20 digits; with the sign that makes
    // 21 characters. No value that passes the assertion needs more, so error goes unread.
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    writer.Ascii(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

constexpr std::string_view kHeadingStart = "Ключ к заданиям, добавленным в файл \"";
constexpr std::string_view kHeadingCount = "\" (заданий: ";
constexpr std::string_view kHeadingSeed = ", начальное значение генератора: ";
constexpr std::string_view kEntryStart = "Задание ";
constexpr std::string_view kEntryAnswer = ". Ответ: ";
constexpr std::string_view kLanguageStart = " (разбор — ";

} // namespace

void AppendKeyHeading(ByteBuffer& bytes, const std::string& sheetName, int taskCount,
                      uint64_t seed) {
    Windows1251Writer writer(bytes, kHeadingStart.size() + sheetName.size() + kHeadingCount.size() +
                                        kHeadingSeed.size() + 2 * kNumberRoom + 1 +
                                        2 * kLineEnd.size());
    writer.Text(kHeadingStart);
    writer.Text(sheetName);
    writer.Text(kHeadingCount);
    WriteNumber(writer, taskCount);
    writer.Text(kHeadingSeed);
    WriteNumber(writer, seed);
    writer.Ascii(")");
    writer.LineEnd();
    writer.LineEnd();
}

void AppendKeyEntry(ByteBuffer& bytes, int number, const std::string& expectedAnswer,
                    const Explanation* e, EntryForm form, std::string& explanation) {
    // Stays empty without an explanation or for a sheet in one language, and the bracketed phrase
    // is then left out.
    const std::string language =
        e && form == EntryForm::AllLanguages ? LanguagePhrase(*e) : std::string();
    // The string still holds the previous task's text, which a task without an explanation would
    // otherwise repeat.
    explanation.clear();
    if (e)
        AppendExplanationText(explanation, *e, ExplanationForm::Full);
    // The explanation counts twice: a line end may grow from one byte to two, so doubling covers
    // even a text of line ends alone.
    Windows1251Writer writer(bytes, kEntryStart.size() + kNumberRoom + kEntryAnswer.size() +
                                        expectedAnswer.size() + kLanguageStart.size() +
                                        language.size() + 1 + 2 * explanation.size() +
                                        2 * kLineEnd.size());
    // Task 7 with the answer 12 begins "Задание 7. Ответ: 12".
    writer.Text(kEntryStart);
    WriteNumber(writer, number);
    writer.Text(kEntryAnswer);
    writer.Text(expectedAnswer);
    if (!language.empty()) {
        writer.Text(kLanguageStart);
        writer.Text(language);
        writer.Ascii(")");
    }
    writer.LineEnd();
    writer.Lines(explanation);
    writer.LineEnd();
}

} // namespace tiklar
