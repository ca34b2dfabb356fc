#pragma once

#include <span>
#include <string_view>

namespace tiklar {

// One file of the pages folder, compiled into the program.
struct EmbeddedPage {
    std::string_view name; // the file name, as /assets/ names it
    std::string_view contentType;
    std::string_view bytes;
};

// Every page, sorted by name.
std::span<const EmbeddedPage> EmbeddedPages();

} // namespace tiklar
