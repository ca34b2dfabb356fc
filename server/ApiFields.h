#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tiklar {

// The fields of a request's JSON object, read without trusting their types.

// nullptr when the field is missing or not a string.
const std::string* TextField(const nlohmann::json& body, const char* key);
// nullopt when the field is missing or not a whole number.
std::optional<int64_t> WholeField(const nlohmann::json& body, const char* key);

// The trainer ends lines with CR, the pages with '\n'.
std::string PageText(std::string text);

// "2026-12-22T10:40:00Z"
std::string IsoTime(int64_t seconds);
nlohmann::json IsoTimeOrNull(const std::optional<int64_t>& seconds);
// "2026-12-22T10:40:00Z", also with a fraction of a second ("…:00.000Z", as
// a browser writes it); nullopt for anything else.
std::optional<int64_t> ReadIsoTime(std::string_view text);
// Percent-encoded for Content-Disposition's filename*=UTF-8''.
std::string EncodedFileName(const std::string& name);

// "Tue, 22 Dec 2026 10:40:00 GMT", for the Date header.
std::string HttpDate(int64_t seconds);
// "2026-12-22 13:40" in the server's own time zone, for people.
std::string LocalTime(int64_t seconds);

} // namespace tiklar
