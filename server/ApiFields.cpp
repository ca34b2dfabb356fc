/*
 * Checks the types of JSON request fields and turns texts and times into the server's output
 * forms. The time functions share TimeText, which breaks seconds since the Unix epoch into
 * calendar parts, in UTC or in local time, and formats them.
 */
#include "ApiFields.h"

#include <algorithm>
#include <ctime>

namespace tiklar {

const std::string* TextField(const nlohmann::json& body, const char* key) {
    const auto found = body.find(key);
    if (found == body.end() || !found->is_string())
        return nullptr;
    // Points into body, so the result is good only while body lives and the field is unchanged.
    return found->get_ptr<const std::string*>();
}

std::optional<int64_t> WholeField(const nlohmann::json& body, const char* key) {
    const auto found = body.find(key);
    // The check is on the JSON type, not the value: 7 passes, while 7.0 and "7" do not.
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
    // Room for the longest format used here: the 20 characters of IsoTime for a four-digit year,
    // plus the terminating null.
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
    // tm_wday counts from Sunday as 0 and tm_mon from January as 0, so both index the tables
    // directly.
    gmtime_r(&time, &parts);
    // The names in English whatever the locale, as HTTP wants them.
    return std::string(days[parts.tm_wday]) + ", " +
           TimeText(seconds, "%d ", false) + months[parts.tm_mon] +
           TimeText(seconds, " %Y %H:%M:%S GMT", false);
}

nlohmann::json IsoTimeOrNull(const std::optional<int64_t>& seconds) {
    return seconds ? nlohmann::json(IsoTime(*seconds)) : nlohmann::json(nullptr);
}

} // namespace tiklar
