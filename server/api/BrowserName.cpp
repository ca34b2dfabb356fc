#include "BrowserName.h"

namespace tiklar {

namespace {

struct Mark {
    std::string_view token; // what the User-Agent carries
    std::string_view name;
};

// The first that the header holds wins: browsers built on Chrome name it
// too, and every one on iOS says Safari.
constexpr Mark kBrowsers[] = {
    {"YaBrowser/", "Яндекс Браузер"},
    {"Edg", "Edge"},
    {"OPR/", "Opera"},
    {"SamsungBrowser/", "Samsung Internet"},
    {"Firefox/", "Firefox"},
    {"FxiOS/", "Firefox"},
    {"CriOS/", "Chrome"},
    {"Chromium/", "Chromium"},
    {"Chrome/", "Chrome"},
    {"Safari/", "Safari"},
};

// Android before Linux, iPhone and iPad before Mac OS X, which they also name.
constexpr Mark kSystems[] = {
    {"Android", "Android"}, {"iPhone", "iOS"},     {"iPad", "iOS"},    {"CrOS", "ChromeOS"},
    {"Windows", "Windows"}, {"Mac OS X", "macOS"}, {"Linux", "Linux"},
};

template <std::size_t N> std::string_view Find(const Mark (&marks)[N], std::string_view text) {
    for (const Mark& mark : marks)
        if (text.find(mark.token) != std::string_view::npos)
            return mark.name;
    return {};
}

} // namespace

std::string BrowserName(std::string_view userAgent) {
    const std::string_view browser = Find(kBrowsers, userAgent);
    const std::string_view system = Find(kSystems, userAgent);
    std::string name(browser);
    if (!browser.empty() && !system.empty())
        name += ", ";
    name += system;
    return name;
}

} // namespace tiklar
