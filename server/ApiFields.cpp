#include "ApiFields.h"

#include <ctime>

namespace tiklar {

const std::string* TextField(const nlohmann::json& body, const char* key) {
    const auto found = body.find(key);
    if (found == body.end() || !found->is_string())
        return nullptr;
    return found->get_ptr<const std::string*>();
}

std::optional<int64_t> WholeField(const nlohmann::json& body, const char* key) {
    const auto found = body.find(key);
    if (found == body.end() || !found->is_number_integer())
        return std::nullopt;
    return found->get<int64_t>();
}

std::string IsoTime(int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

nlohmann::json IsoTimeOrNull(const std::optional<int64_t>& seconds) {
    return seconds ? nlohmann::json(IsoTime(*seconds)) : nlohmann::json(nullptr);
}

} // namespace tiklar
