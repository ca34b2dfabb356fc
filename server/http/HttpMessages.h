#pragma once

#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tiklar {

namespace http = boost::beast::http;
using HttpRequest = http::request<http::string_body>;
using HttpResponse = http::response<http::string_body>;

// Gives the response to a request; called on any thread, at once or later.
using Reply = std::function<void(HttpResponse)>;

// What answers the requests a server takes: the request, the caller's
// address, and where the response goes.
class RequestHandler {
public:
    virtual ~RequestHandler() = default;
    virtual void Handle(const HttpRequest& request, const std::string& peer, Reply reply) = 0;
};

// An answer of the API: the JSON body, never cached.
HttpResponse JsonResponse(http::status status, const nlohmann::json& body);
// {"error": message}: the pages show the message as it is.
HttpResponse ErrorResponse(http::status status, std::string_view message);
HttpResponse ContentResponse(http::status status, std::string_view contentType, std::string body);
// The value of a header; empty when the request has none.
std::string_view HeaderOf(const HttpRequest& request, std::string_view name);
// The page for an address where nothing is.
HttpResponse NotFoundPage();
// The headers every response carries: what the browser may load and show.
void AddSecurityHeaders(HttpResponse& response);

// The value of a cookie the request carries; empty when there is none.
std::string CookieValue(const HttpRequest& request, std::string_view name);
// HttpOnly, SameSite=Strict, for the whole site; a session cookie without
// maxAge; maxAge 0 removes the cookie.
std::string CookieHeader(std::string_view name, std::string_view value,
                         std::optional<int64_t> maxAge);

} // namespace tiklar
