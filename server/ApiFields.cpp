/*
 * Reads loosely typed JSON fields and ISO times into optional values, and writes times and file
 * names in the text forms that pages and HTTP headers use. Times are whole seconds since 1970, in
 * UTC except in LocalTime; the writers share TimeText, while ReadIsoTime checks the shape before
 * it converts. Bad input comes back as nullptr or nullopt, so callers must test the result first.
 */
#include "ApiFields.h"

#include <algorithm>
#include <ctime>

namespace tiklar {

// The pointer leads into body, so body must outlive it and stay unchanged. A body that is no JSON
// object gives nullptr too, since find then returns end().
const std::string* TextField(const nlohmann::json& body, const char* key) {
    const auto found = body.find(key);
    if (found == body.end() || !found->is_string())
        return nullptr;
    return found->get_ptr<const std::string*>();
}

std::optional<int64_t> WholeField(const nlohmann::json& body, const char* key) {
    const auto found = body.find(key);
    // 5.0 is stored as a floating-point number and is refused, as is the string "5".
    if (found == body.end() || !found->is_number_integer())
        return std::nullopt;
    return found->get<int64_t>();
}

std::string PageText(std::string text) {
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

namespace {

std::string TimeText(int64_t seconds, const char* format, bool local) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (local)
        localtime_r(&time, &parts);
    else
        gmtime_r(&time, &parts);
    // Formats must expand to at most 31 characters plus the closing zero; the ISO form takes 20.
    char text[32];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

} // namespace

std::string IsoTime(int64_t seconds) {
    return TimeText(seconds, "%Y-%m-%dT%H:%M:%SZ", false);
}

std::string LocalTime(int64_t seconds) {
    return TimeText(seconds, "%Y-%m-%d %H:%M", true);
}

std::string HttpDate(int64_t seconds) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    // The names in English whatever the locale, as HTTP wants them.
    return std::string(days[parts.tm_wday]) + ", " + TimeText(seconds, "%d ", false) +
           months[parts.tm_mon] + TimeText(seconds, " %Y %H:%M:%S GMT", false);
}

nlohmann::json IsoTimeOrNull(const std::optional<int64_t>& seconds) {
    return seconds ? nlohmann::json(IsoTime(*seconds)) : nlohmann::json(nullptr);
}

std::optional<int64_t> ReadIsoTime(std::string_view text) {
    // The whole seconds, and a fraction of them that is left out.
    if (text.size() > 20 && text[19] == '.' && text.back() == 'Z') {
        // Without the 20 characters up to the point and the final Z, "2026-12-22T10:40:00.000Z"
        // (24 long) leaves 24 - 21 = 3 digits.
        const std::string_view fraction = text.substr(20, text.size() - 21);
        if (fraction.empty() || fraction.size() > 9 ||
            fraction.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        text = text.substr(0, 19);
    } else if (text.size() == 20 && text.back() == 'Z') {
        text.remove_suffix(1);
    } else {
        return std::nullopt;
    }
    // YYYY-MM-DDTHH:MM:SS
    static constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
    // Both branches above leave exactly 19 characters, the length of shape, so text[at] stays in
    // range.
    for (std::size_t at = 0; at < shape.size(); ++at)
        if (shape[at] == 'd' ? (text[at] < '0' || text[at] > '9') : text[at] != shape[at])
            return std::nullopt;
    // The shape check has left only digits here, so stoi cannot throw.
    const auto number = [&](std::size_t at, std::size_t length) {
        return std::stoi(std::string(text.substr(at, length)));
    };
    std::tm parts{};
    parts.tm_year = number(0, 4) - 1900;
    parts.tm_mon = number(5, 2) - 1;
    parts.tm_mday = number(8, 2);
    parts.tm_hour = number(11, 2);
    parts.tm_min = number(14, 2);
    parts.tm_sec = number(17, 2);
    // Month 00 gives -1 and passes this test; timegm turns it into December of the year before,
    // and the comparison below refuses it.
    if (parts.tm_mon > 11 || parts.tm_mday < 1 || parts.tm_mday > 31 || parts.tm_hour > 23 ||
        parts.tm_min > 59 || parts.tm_sec > 59)
        return std::nullopt;
    // timegm normalises parts in place, so the requested date is kept for comparison.
    const std::tm asked = parts;
    const int64_t seconds = timegm(&parts);
    // 31 February comes back as 3 March.
    if (parts.tm_mday != asked.tm_mday || parts.tm_mon != asked.tm_mon)
        return std::nullopt;
    return seconds;
}

std::string EncodedFileName(const std::string& name) {
    static const char* const digits = "0123456789ABCDEF";
    std::string encoded;
    for (const char ch : name) {
        // Unsigned, so that bytes from 128 up give a table index of 0 to 15: the UTF-8 letter "я"
        // (D1 8F) becomes "%D1%8F".
        const auto byte = static_cast<unsigned char>(ch);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= 'a' && byte <= 'z') || byte == '-' || byte == '_' || byte == '.') {
            encoded += ch;
        } else {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 15];
        }
    }
    return encoded;
}

} // namespace tiklar
