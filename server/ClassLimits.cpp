/*
 * Turns byte counts into text for people and puts numeric limits into page templates. FillLimits
 * and UnknownLimit walk a page for {{name}} marks with the same lookup in one constant table, so a
 * page for which UnknownLimit returns an empty string is filled without a throw. No state is kept
 * between calls.
 */
#include "ClassLimits.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace tiklar {

namespace {

// The names the pages use for the limits.
const std::pair<std::string_view, long long> kPageLimits[] = {
    {"maxNameCharacters", kMaxNameCharacters},
    {"maxAnswerCharacters", kMaxAnswerCharacters},
    {"maxTitleCharacters", kMaxTitleCharacters},
    {"maxTaskCount", kMaxTaskCount},
    {"maxTimeLimitMinutes", kMaxTimeLimitMinutes},
    {"joinCodeLength", kJoinCodeLength},
    {"maxDueDays", kMaxDueDays},
};

// The limit a {{name}} names; nullptr for a name the server does not know.
const std::pair<std::string_view, long long>* FindLimit(std::string_view name) {
    const auto* found = std::find_if(std::begin(kPageLimits), std::end(kPageLimits),
                                     [name](const auto& limit) { return limit.first == name; });
    // The pointer goes into the static table, so it stays valid for the whole run.
    return found == std::end(kPageLimits) ? nullptr : found;
}

} // namespace

std::string SizeText(std::size_t bytes) {
    // Whole kibibytes are shortened, the rest stays exact: 1536 gives "1536 байт", and 0 must not
    // become "0 КБ".
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes / 1024) + " КБ";
    return std::to_string(bytes) + " байт";
}

std::string UnknownLimit(std::string_view page) {
    for (std::size_t open = page.find("{{"); open != std::string_view::npos;) {
        const std::size_t close = page.find("}}", open);
        if (close == std::string_view::npos)
            return std::string(page.substr(open));
        // For "{{maxDueDays}}" at 0, close is 12, so the name has 12 - 0 - 2 = 10 characters.
        if (!FindLimit(page.substr(open + 2, close - open - 2)))
            return std::string(page.substr(open, close + 2 - open));
        open = page.find("{{", close + 2);
    }
    return {};
}

std::string FillLimits(std::string_view page) {
    std::string filled;
    filled.reserve(page.size());
    for (;;) {
        const std::size_t open = page.find("{{");
        filled += page.substr(0, open);
        if (open == std::string_view::npos)
            return filled;
        const std::size_t close = page.find("}}", open);
        // With no closing braces the count runs past the end and substr clips it, so the exception
        // names the whole rest of the page.
        const std::string_view name = page.substr(open + 2, close - open - 2);
        const auto* found = close == std::string_view::npos ? nullptr : FindLimit(name);
        if (!found)
            throw std::logic_error("a page names an unknown limit: " + std::string(name));
        filled += std::to_string(found->second);
        // Cutting off what was handled means inserted numbers are not scanned again.
        page.remove_prefix(close + 2);
    }
}

} // namespace tiklar
