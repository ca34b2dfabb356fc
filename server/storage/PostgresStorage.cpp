/*
 * Opens the SQL storage on PostgreSQL and hides the URL's passwords for display. SecretSpans finds
 * where the passwords stand, and ShownUrl, MaskedUrl and WithoutSecrets use those spans to cut,
 * star or replace them. A span in the user-info covers the password alone, while one for a setting
 * starts at its '?' or '&', so all three have to tell the two apart.
 */
#include "PostgresStorage.h"

#include "PostgresDatabase.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace tiklar {

// The factory holds copies of the URL and the password, so it can open connections after the
// caller's strings are gone.
PostgresStorage::PostgresStorage(const std::string& url, int connections,
                                 const std::string& password)
    : SqlStorage([url, password] { return std::make_unique<PostgresDatabase>(url, password); },
                 connections, Grouping::Answers) {}

namespace {

// Where a password stands in the URL: [first, last) of each.
struct Span {
    std::size_t first;
    std::size_t last;
};

std::vector<Span> SecretSpans(const std::string& url) {
    std::vector<Span> spans;
    // user:password@host, after the scheme when there is one.
    const std::size_t scheme = url.find("://");
    const std::size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t hostEnd = url.find_first_of("/?#", authority);
    // The last '@' before the path ends the user-info, so a password may itself hold an '@'. In
    // u:pw@h/d the colon is at 1 and the '@' at 4, which gives the span [2, 4).
    const std::size_t at = url.rfind('@', hostEnd == std::string::npos ? url.size() : hostEnd);
    if (at != std::string::npos && at >= authority) {
        const std::size_t colon = url.find(':', authority);
        if (colon != std::string::npos && colon < at)
            spans.push_back({colon + 1, at});
    }
    // ?password=…&…, the name in any case.
    for (std::size_t start = url.find('?'); start != std::string::npos;
         start = url.find('&', start + 1)) {
        const std::size_t name = start + 1;
        const std::size_t equals = url.find('=', name);
        const std::size_t end = std::min(url.find('&', name), url.size());
        // A setting without a value is passed over: in ?a&password=x the first '=' found lies
        // beyond the end of a.
        if (equals == std::string::npos || equals > end)
            continue;
        std::string key = url.substr(name, equals - name);
        for (char& ch : key)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (key == "password")
            spans.push_back({start, end});
    }
    return spans;
}

std::string PercentDecoded(const std::string& text) {
    std::string decoded;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Only a '%' with two hex digits after it is decoded, %41 to A; any other stays as it is.
        if (text[at] == '%' && at + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[at + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[at + 2]))) {
            decoded += static_cast<char>(std::stoi(text.substr(at + 1, 2), nullptr, 16));
            at += 2;
        } else {
            decoded += text[at];
        }
    }
    return decoded;
}

} // namespace

std::string ShownUrl(const std::string& url) {
    std::string shown = url;
    const std::vector<Span> spans = SecretSpans(url);
    // From the end, so that the earlier spans stay where they were.
    for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
        // Of ?password=x&a=1 this leaves ?a=1; when nothing follows, the '?' goes too.
        if (shown[span->first] == '?') {
            // The first setting goes with the '&' after it, or with the '?'.
            if (span->last < shown.size())
                shown.erase(span->first + 1, span->last - span->first);
            else
                shown.erase(span->first);
        } else if (shown[span->first] == '&') {
            shown.erase(span->first, span->last - span->first);
        } else {
            // user:password@ becomes user@.
            shown.erase(span->first - 1, span->last - span->first + 1);
        }
    }
    return shown;
}

std::string MaskedUrl(const std::string& url) {
    std::string masked = url;
    for (const Span& span : SecretSpans(url)) {
        std::size_t first = span.first;
        // The name and its '=' stay readable; only the value is starred.
        if (masked[first] == '?' || masked[first] == '&')
            first = masked.find('=', first) + 1;
        for (std::size_t at = first; at < span.last; ++at)
            masked[at] = '*';
    }
    return masked;
}

std::string WithoutSecrets(std::string text, const std::string& url) {
    for (const Span& span : SecretSpans(url)) {
        std::string secret = url.substr(span.first, span.last - span.first);
        if (secret.front() == '?' || secret.front() == '&')
            secret.erase(0, secret.find('=') + 1);
        for (const std::string& form : {secret, PercentDecoded(secret)}) {
            // An empty form would be found at every position, and the loop would never end.
            if (form.empty())
                continue;
            // Goes on after the three stars put in, so a password made of stars is not found again
            // in them.
            for (std::size_t at = text.find(form); at != std::string::npos;
                 at = text.find(form, at + 3))
                text.replace(at, form.size(), "***");
        }
    }
    return text;
}

bool IsPostgresUrl(const std::string& text) {
    return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

} // namespace tiklar
