#pragma once

#include <array>
#include <cstddef>

namespace tiklar {

// The text of a statement: only a constant fixed when the program is built (a
// literal, or one composed by SqlJoin), never text put together at run time.
// So a prepared statement can be kept by the address of its text, and no
// value ever finds its way into the SQL.
class Sql {
public:
    consteval Sql(const char* text) : text_(text) {}
    const char* Text() const { return text_; }

private:
    const char* text_;
};

// Literals joined when the program is built; keep the result at namespace
// scope (or static) and pass its data() on as an Sql.
template <std::size_t... N> consteval auto SqlJoin(const char (&... parts)[N]) {
    std::array<char, (N + ...) - sizeof...(N) + 1> joined{};
    std::size_t at = 0;
    const auto append = [&](const char* part, std::size_t size) {
        for (std::size_t i = 0; i + 1 < size; ++i)
            joined[at++] = part[i];
    };
    (append(parts, N), ...);
    joined[at] = '\0';
    return joined;
}

} // namespace tiklar
