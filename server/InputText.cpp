/*
 * Checks text by decoding it to code points, so limits count characters and not bytes. CheckField
 * trims the ends, refuses control characters, then leaves the empty and length checks and the
 * encoding back to UTF-8 to KeptField, which can also be called directly with decoded characters.
 */
#include "InputText.h"

#include "UnicodeClasses.h"
#include "Utf8.h"

namespace tiklar {

namespace {

// C0 and C1 controls, and the marks that turn the direction of text around,
// which could make a name in the teacher's table read as something else.
bool IsControl(char32_t point) {
    return point < 0x20 || (point >= 0x7F && point <= 0x9F) ||
           (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069) ||
           point == 0x2028 || point == 0x2029;
}

} // namespace

// Valid text comes back byte for byte from decoding and encoding; a sequence the decoder had to
// replace or drop makes the two differ.
bool IsValidUtf8(std::string_view text) {
    std::string again;
    again.reserve(text.size());
    for (const char32_t point : DecodeUtf8(text))
        AppendUtf8(again, point);
    return again == text;
}

std::size_t CharacterCount(std::string_view text) {
    return DecodeUtf8(text).size();
}

FieldText CheckField(std::string_view text, std::string_view label, std::size_t maxCharacters) {
    std::u32string points = DecodeUtf8(text);
    // Trimming comes before the control check, so a control character at either end that IsSpace
    // accepts is dropped instead of refused; the same one between letters is an error.
    while (!points.empty() && IsSpace(points.back()))
        points.pop_back();
    std::size_t first = 0;
    while (first < points.size() && IsSpace(points[first]))
        ++first;
    points.erase(0, first);

    const std::string name(label);
    for (const char32_t point : points)
        if (IsControl(point))
            return {{}, "В поле «" + name + "» есть недопустимые символы."};
    return KeptField(points, name, maxCharacters);
}

FieldText KeptField(const std::u32string& points, const std::string& name,
                    std::size_t maxCharacters) {
    if (points.empty())
        return {{}, "Поле «" + name + "» не заполнено."};
    // The limit itself is allowed: with maxCharacters 3, three Cyrillic letters pass although they
    // take six bytes, and four are refused.
    if (points.size() > maxCharacters)
        return {{},
                "Поле «" + name + "» может быть не длиннее " + std::to_string(maxCharacters) +
                    " знаков."};
    FieldText field;
    for (const char32_t point : points)
        AppendUtf8(field.value, point);
    return field;
}

} // namespace tiklar
