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

// Case kept: what a look-alike letter or digit is read as. Capitals and
// small letters apart, as some look alike in one case only (Greek Γ is Г,
// γ is у; Latin B is В, b is ь). Letters with marks come here without them.
char32_t Unconfused(char32_t point) {
    struct LookAlike {
        char32_t from;
        char32_t to;
    };
    static constexpr LookAlike kLookAlikes[] = {
        // Latin capitals
        {U'A', U'А'},
        {U'B', U'В'},
        {U'C', U'С'},
        {U'E', U'Е'},
        {U'H', U'Н'},
        {U'I', U'І'},
        {U'J', U'Ј'},
        {U'K', U'К'},
        {U'M', U'М'},
        {U'O', U'О'},
        {U'P', U'Р'},
        {U'S', U'Ѕ'},
        {U'T', U'Т'},
        {U'X', U'Х'},
        {U'Y', U'У'},
        // Latin small letters, small capitals and kin
        {U'a', U'а'},
        {U'b', U'ь'},
        {U'c', U'с'},
        {U'e', U'е'},
        {U'h', U'н'},
        {U'i', U'і'},
        {U'j', U'ј'},
        {U'k', U'к'},
        {U'm', U'м'},
        {U'n', U'п'},
        {U'o', U'о'},
        {U'p', U'р'},
        {U'r', U'г'},
        {U's', U'ѕ'},
        {U't', U'т'},
        {U'u', U'и'},
        {U'x', U'х'},
        {U'y', U'у'},
        {U'ı', U'і'},
        {U'ȷ', U'ј'},
        {U'ɑ', U'а'},
        {U'ʒ', U'з'},
        {U'ɜ', U'з'},
        {U'ᴀ', U'а'},
        {U'ʙ', U'в'},
        {U'ᴄ', U'с'},
        {U'ᴇ', U'е'},
        {U'ʜ', U'н'},
        {U'ᴋ', U'к'},
        {U'ᴍ', U'м'},
        {U'ᴏ', U'о'},
        {U'ᴘ', U'р'},
        {U'ᴛ', U'т'},
        {U'ʏ', U'у'},
        {U'ᴦ', U'г'},
        {U'ᴨ', U'п'},
        // Greek capitals
        {U'Α', U'А'},
        {U'Β', U'В'},
        {U'Γ', U'Г'},
        {U'Δ', U'Д'},
        {U'Ε', U'Е'},
        {U'Η', U'Н'},
        {U'Ι', U'І'},
        {U'Κ', U'К'},
        {U'Λ', U'Л'},
        {U'Μ', U'М'},
        {U'Ο', U'О'},
        {U'Π', U'П'},
        {U'Ρ', U'Р'},
        {U'Τ', U'Т'},
        {U'Υ', U'У'},
        {U'Φ', U'Ф'},
        {U'Χ', U'Х'},
        {U'Ϲ', U'С'},
        // Greek small letters
        {U'α', U'а'},
        {U'β', U'в'},
        {U'γ', U'у'},
        {U'ε', U'е'},
        {U'η', U'п'},
        {U'ι', U'і'},
        {U'κ', U'к'},
        {U'λ', U'л'},
        {U'μ', U'м'},
        {U'ο', U'о'},
        {U'π', U'п'},
        {U'ρ', U'р'},
        {U'τ', U'т'},
        {U'υ', U'и'},
        {U'φ', U'ф'},
        {U'χ', U'х'},
        {U'ϲ', U'с'},
        {U'ϐ', U'в'},
        {U'ϰ', U'к'},
        {U'ϱ', U'р'},
        {U'ϕ', U'ф'},
        // Digits
        {U'0', U'о'},
        {U'3', U'з'},
        {U'4', U'ч'},
        {U'6', U'б'},
        // Cyrillic letters of other languages that look like Russian ones
        {U'һ', U'н'},
        {U'Һ', U'Н'},
    };
    for (const LookAlike& pair : kLookAlikes)
        if (pair.from == point)
            return pair.to;
    return point;
}

// Every dash and minus: the dash punctuation, and the signs that Unicode
// counts as dashes or minus signs elsewhere (U+2212 MINUS SIGN, the
// superscript and subscript minus, which decompose to it, the modifier
// minus, the heavy minus, the swung dash, the hyphen bullet, box and
// extension lines that draw the same stroke).
bool IsDash(char32_t point) {
    if (utf8proc_category(static_cast<utf8proc_int32_t>(point)) == UTF8PROC_CATEGORY_PD)
        return true;
    switch (point) {
    case 0x02D7:
    case 0x2043:
    case 0x2053:
    case 0x2212:
    case 0x2796:
    case 0x23AF:
    case 0x2500:
    case 0x2501:
    case 0x2E3A:
    case 0x2E3B:
    case 0xFE58:
    case 0xFE63:
    case 0x10EAD:
        return true;
    default:
        return false;
    }
}

bool IsMark(char32_t point) {
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(point))) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
        return true;
    default:
        return false;
    }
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
    // A mark stands on the letter before it; one with none (a field of marks
    // alone, or a mark after a space) would stand on whatever the table
    // shows beside it.
    for (std::size_t at = 0; at < points.size(); ++at)
        if (IsMark(points[at]) && (at == 0 || points[at - 1] == U' '))
            return {{},
                    "В поле «" + name +
                        "» есть надстрочный знак без буквы под ним. Наберите его заново с "
                        "клавиатуры."};
    return KeptField(points, name, maxCharacters);
}

std::string NameKey(std::string_view name) {
    // Decomposed first, so that a letter with its marks (á, ë, or a typed
    // with U+0301) is its plain letter once the marks are dropped.
    std::u32string bare;
    for (const char32_t point :
         Mapped(name, UTF8PROC_STABLE | UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT)) {
        if (IsSpaceOrSeparator(point))
            continue;
        if (IsMark(point)) {
            // й is a letter of its own, not и with a mark.
            if (point == 0x0306 && !bare.empty() && (bare.back() == U'и' || bare.back() == U'И'))
                bare.back() = bare.back() == U'и' ? U'й' : U'Й';
            continue;
        }
        bare += IsDash(point) ? U'-' : Unconfused(point);
    }
    std::string mapped;
    for (const char32_t point : bare)
        AppendUtf8(mapped, point);
    // Case folded, then the small look-alikes read again: a Latin capital
    // with no Cyrillic twin (R, N) becomes the small letter that has one.
    std::string key;
    for (const char32_t point : Mapped(mapped, UTF8PROC_STABLE | UTF8PROC_CASEFOLD))
        AppendUtf8(key, Unconfused(point));
    return key;
}

std::string StudentKey(const Student& student) {
    // The fields hold no control characters, so the unit separator parts them.
    return NameKey(student.surname) + '\x1f' + NameKey(student.name) + '\x1f' +
           NameKey(student.className);
}

} // namespace tiklar
