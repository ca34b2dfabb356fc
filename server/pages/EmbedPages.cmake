# Turns every file of the pages folder, and the scripts it shares with the web
# page (SHARED_PAGES, paths separated by |), into bytes of one generated C++
# source, so that the server serves its pages from memory and never reads them
# from disk. Run at build time:
#   cmake -DPAGES_DIR=... -DSHARED_PAGES=... -DOUTPUT=... -P EmbedPages.cmake
file(GLOB pages LIST_DIRECTORIES false "${PAGES_DIR}/*")
# The folder's build files and header are no pages.
list(FILTER pages EXCLUDE REGEX "/(CMakeLists\\.txt|[^/]*\\.cmake|[^/]*\\.h)$")
string(REPLACE "|" ";" shared "${SHARED_PAGES}")
list(APPEND pages ${shared})
list(SORT pages)

set(types_html "text/html; charset=utf-8")
set(types_css "text/css; charset=utf-8")
set(types_js "text/javascript; charset=utf-8")
set(types_svg "image/svg+xml")
set(types_png "image/png")
set(types_ico "image/x-icon")
set(types_json "application/json; charset=utf-8")
set(types_woff2 "font/woff2")

set(arrays "")
set(entries "")
set(index 0)
foreach(path IN LISTS pages)
  get_filename_component(page "${path}" NAME)
  file(READ "${path}" bytes HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
  # An empty file still needs one element; its size stays 0.
  string(LENGTH "${bytes}" length)
  if(length EQUAL 0)
    set(bytes "'\\\\0',")
  endif()
  string(REGEX REPLACE "^.*\\.([^.]*)$" "\\1" extension "${page}")
  string(TOLOWER "${extension}" extension)
  if(DEFINED types_${extension})
    set(type "${types_${extension}}")
  else()
    set(type "application/octet-stream")
  endif()
  file(SIZE "${path}" size)
  string(APPEND arrays "const char page${index}[] = {${bytes}};\n")
  string(APPEND entries "    {\"${page}\", \"${type}\", {page${index}, ${size}}},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}.new"
"// Generated from the pages folder by EmbedPages.cmake; do not edit.
#include \"EmbeddedPages.h\"

#include <array>

namespace tiklar {

namespace {

${arrays}
const std::array<EmbeddedPage, ${index}> kPages = {{
${entries}}};

} // namespace

std::span<const EmbeddedPage> EmbeddedPages() {
    return kPages;
}

} // namespace tiklar
")
# Only a change touches the source, so an unchanged folder rebuilds nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
