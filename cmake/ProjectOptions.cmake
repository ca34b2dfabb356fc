# Warnings (and, on request, sanitizers) live on one interface target that every
# target of the project links PRIVATE, so third-party code is never affected.
add_library(tiklar_options INTERFACE)
target_compile_options(tiklar_options INTERFACE -Wall -Wextra -Wpedantic)

if(TIKLAR_SANITIZE)
  target_compile_options(tiklar_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(tiklar_options INTERFACE -fsanitize=address,undefined)
endif()
