/*
 * Asks Windows for dates, times and number signs in the chosen locale and returns them as UTF-8,
 * or as an empty string when the call fails.
 */
#include "Regional.h"

#include "WideText.h"

namespace tiklar::win {

std::string Regional::ShortDate(const SYSTEMTIME& when) const {
    wchar_t text[128];
    const int length = GetDateFormatEx(name(), DATE_SHORTDATE, &when, nullptr, text, 128, nullptr);
    // The length counts the closing null: "," comes back as 2, and 1 character is kept.
    return length > 0 ? Narrow(std::wstring_view(text, static_cast<std::size_t>(length - 1))) : "";
}

// The regional time format shows hours, minutes and seconds.
std::string Regional::TimeOfDay(const SYSTEMTIME& when) const {
    wchar_t text[128];
    const int length = GetTimeFormatEx(name(), 0, &when, nullptr, text, 128);
    return length > 0 ? Narrow(std::wstring_view(text, static_cast<std::size_t>(length - 1))) : "";
}

std::string Regional::Info(LCTYPE type) const {
    wchar_t text[32];
    const int length = GetLocaleInfoEx(name(), type, text, 32);
    return length > 0 ? Narrow(std::wstring_view(text, static_cast<std::size_t>(length - 1))) : "";
}

NumberConventions Regional::Numbers() const {
    // Matched by position, so this order must follow that of NumberConventions.
    return {Info(LOCALE_SDECIMAL), Info(LOCALE_STHOUSAND), Info(LOCALE_SNEGATIVESIGN),
            Info(LOCALE_SPOSITIVESIGN)};
}

} // namespace tiklar::win
