#include "StudentName.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "ClassStorage.h"
#include "UnicodeClasses.h"
#include "Utf8.h"

namespace tiklar {

namespace {

// The text through utf8proc with the given options; NFKC is
// STABLE | COMPOSE | COMPAT.
std::u32string Mapped(std::string_view text, int options) {
    utf8proc_uint8_t* mapped = nullptr;
    const utf8proc_ssize_t size =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                     static_cast<utf8proc_ssize_t>(text.size()), &mapped,
                     static_cast<utf8proc_option_t>(options));
    if (size < 0)
        throw std::bad_alloc(); // the text is valid UTF-8: only memory can fail
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(mapped, &std::free);
    return DecodeUtf8(
        std::string_view(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(size)));
}

constexpr int kNfkc = UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT;

bool IsInvisibleOrControl(char32_t point) {
    const auto code = static_cast<utf8proc_int32_t>(point);
    if (utf8proc_get_property(code)->ignorable || point == 0x2800) // U+2800: a blank braille cell
        return true;
    switch (utf8proc_category(code)) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
        return true;
    default:
        return false;
    }
}

bool IsSpaceOrSeparator(char32_t point) {
    return IsSpace(point) ||
           utf8proc_category(static_cast<utf8proc_int32_t>(point)) == UTF8PROC_CATEGORY_ZS;
}

// Case folded already: what a look-alike letter is read as.
char32_t Unconfused(char32_t point) {
    struct LookAlike {
        char32_t from;
        char32_t to;
    };
    static constexpr LookAlike kLookAlikes[] = {
        {U'a', U'а'},
        {U'b', U'в'},
        {U'c', U'с'},
        {U'e', U'е'},
        {U'h', U'н'},
        {U'k', U'к'},
        {U'm', U'м'},
        {U'o', U'о'},
        {U'p', U'р'},
        {U't', U'т'},
        {U'x', U'х'},
        {U'y', U'у'},
        {U'0', U'о'},
        {U'3', U'з'},
        {U'ё', U'е'},
        {U'һ', U'н'},
        // Greek
        {U'α', U'а'},
        {U'β', U'в'},
        {U'ε', U'е'},
        {U'η', U'н'},
        {U'κ', U'к'},
        {U'μ', U'м'},
        {U'ο', U'о'},
        {U'ρ', U'р'},
        {U'τ', U'т'},
        {U'υ', U'у'},
        {U'χ', U'х'},
        {U'ϲ', U'с'},
    };
    for (const LookAlike& pair : kLookAlikes)
        if (pair.from == point)
            return pair.to;
    return point;
}

} // namespace

FieldText CheckName(std::string_view text, std::string_view label, std::size_t maxCharacters) {
    const std::string name(label);
    // Tabs and line ends around the text go with the spaces; inside, they are
    // as foreign to a name as any other control.
    std::u32string typed = DecodeUtf8(text);
    while (!typed.empty() && IsSpace(typed.back()))
        typed.pop_back();
    typed.erase(typed.begin(), std::find_if_not(typed.begin(), typed.end(), IsSpace));
    for (const char32_t point : typed)
        if (IsInvisibleOrControl(point))
            return {{},
                    "В поле «" + name +
                        "» есть недопустимые символы: невидимые или управляющие. "
                        "Наберите его заново с клавиатуры."};
    std::string trimmed;
    for (const char32_t point : typed)
        AppendUtf8(trimmed, point);
    std::u32string points;
    for (const char32_t point : Mapped(trimmed, kNfkc)) {
        if (!IsSpaceOrSeparator(point))
            points += point;
        else if (!points.empty() && points.back() != U' ')
            points += U' ';
    }
    if (!points.empty() && points.back() == U' ')
        points.pop_back();
    return KeptField(points, name, maxCharacters);
}

std::string NameKey(std::string_view name) {
    std::string key;
    for (const char32_t point : Mapped(name, kNfkc | UTF8PROC_CASEFOLD)) {
        const utf8proc_category_t category =
            utf8proc_category(static_cast<utf8proc_int32_t>(point));
        if (IsSpaceOrSeparator(point) || category == UTF8PROC_CATEGORY_MN ||
            category == UTF8PROC_CATEGORY_ME)
            continue;
        AppendUtf8(key, category == UTF8PROC_CATEGORY_PD ? U'-' : Unconfused(point));
    }
    return key;
}

std::string StudentKey(const Student& student) {
    // The fields hold no control characters, so the unit separator parts them.
    return NameKey(student.surname) + '\x1f' + NameKey(student.name) + '\x1f' +
           NameKey(student.className);
}

} // namespace tiklar
