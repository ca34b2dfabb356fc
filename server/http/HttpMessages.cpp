/*
 * Builds the server's HTTP responses and reads headers and cookies out of requests. ErrorResponse
 * goes through JsonResponse, and that through ContentResponse, where type, body and length are
 * set, so a change there reaches pages, API answers and errors alike. The builders do not add the
 * security headers: AddSecurityHeaders is a separate call on the finished response. CookieHeader
 * only returns text, which the caller puts into a response.
 */
#include "HttpMessages.h"

namespace tiklar {

HttpResponse JsonResponse(http::status status, const nlohmann::json& body) {
    // Every text in the body is checked UTF-8; replace keeps a stray byte
    // from ever turning into an exception.
    HttpResponse response =
        ContentResponse(status, "application/json; charset=utf-8",
                        body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    response.set(http::field::cache_control, "no-store");
    return response;
}

HttpResponse ErrorResponse(http::status status, std::string_view message) {
    return JsonResponse(status, {{"error", message}});
}

HttpResponse ContentResponse(http::status status, std::string_view contentType, std::string body) {
    // The 11 is Beast's way to write HTTP/1.1.
    HttpResponse response{status, 11};
    response.set(http::field::content_type,
                 boost::beast::string_view(contentType.data(), contentType.size()));
    response.body() = std::move(body);
    // Takes the Content-Length from the body, so it must come after the body is set.
    response.prepare_payload();
    return response;
}

void AddSecurityHeaders(HttpResponse& response) {
    response.set("Content-Security-Policy",
                 "default-src 'self'; frame-ancestors 'none'; base-uri 'none'; "
                 "form-action 'self'");
    response.set("X-Content-Type-Options", "nosniff");
    response.set("Referrer-Policy", "no-referrer");
    response.set(http::field::server, "tiklar-class");
}

std::string CookieValue(const HttpRequest& request, std::string_view name) {
    // Beast keeps headers of one name next to each other, so stepping on from the first visits
    // each Cookie header.
    for (auto header = request.find(http::field::cookie);
         header != request.end() && header->name() == http::field::cookie; ++header) {
        std::string_view rest(header->value().data(), header->value().size());
        while (!rest.empty()) {
            const std::size_t end = rest.find(';');
            std::string_view pair = rest.substr(0, end);
            // With "a=1; b=2" the first pair is "a=1" and the rest " b=2". The check for npos
            // matters: npos + 1 is 0, which would leave the last pair in place and loop forever.
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            while (!pair.empty() && pair.front() == ' ')
                pair.remove_prefix(1);
            const std::size_t equals = pair.find('=');
            // Only the first equals sign splits the pair, so a value may hold more of them:
            // "t=ab==" gives "ab==". The name must match in full, case included.
            if (equals != std::string_view::npos && pair.substr(0, equals) == name)
                return std::string(pair.substr(equals + 1));
        }
    }
    return {};
}

std::string CookieHeader(std::string_view name, std::string_view value,
                         std::optional<int64_t> maxAge) {
    std::string header =
        std::string(name) + '=' + std::string(value) + "; HttpOnly; SameSite=Strict; Path=/";
    // Tests whether an age was given, not its number, so 0 is still written.
    if (maxAge)
        header += "; Max-Age=" + std::to_string(*maxAge);
    return header;
}

std::string_view HeaderOf(const HttpRequest& request, std::string_view name) {
    const auto found = request.find(boost::beast::string_view(name.data(), name.size()));
    if (found == request.end())
        return {};
    // A view into the request's own memory, valid only while the request keeps that header.
    return {found->value().data(), found->value().size()};
}

HttpResponse NotFoundPage() {
    return ContentResponse(http::status::not_found, "text/html; charset=utf-8",
                           "<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\">"
                           "<title>Страница не найдена</title></head><body>"
                           "<h1>Страница не найдена</h1><p>По этому адресу ничего нет. "
                           "<a href=\"/\">Перейти к началу работы</a>.</p></body></html>");
}

} // namespace tiklar
