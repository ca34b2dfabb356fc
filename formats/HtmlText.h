#pragma once

#include <string>
#include <string_view>

namespace tiklar {

// Whether an apostrophe is written as a character reference too: needed only
// where an attribute may be quoted with apostrophes.
enum class HtmlApostrophe { Kept, Escaped };

// Text put into an element or a quoted attribute of a page: no markup of its
// own survives.
inline std::string HtmlEscaped(std::string_view text,
                               HtmlApostrophe apostrophe = HtmlApostrophe::Kept) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char ch : text) {
        switch (ch) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += apostrophe == HtmlApostrophe::Escaped ? "&#39;" : "'";
            break;
        default:
            escaped += ch;
        }
    }
    return escaped;
}

} // namespace tiklar
