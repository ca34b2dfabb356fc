# Warnings (and, on request, sanitizers) live on one interface target that every
# target of the project links PRIVATE, so third-party code is never affected.
add_library(tiklar_options INTERFACE)
target_compile_options(tiklar_options INTERFACE -Wall -Wextra -Wpedantic)

if(TIKLAR_SANITIZE)
  target_compile_options(tiklar_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(tiklar_options INTERFACE -fsanitize=address,undefined)
endif()
# ThreadSanitizer cannot share a build with AddressSanitizer: a preset of its own.
if(TIKLAR_SANITIZE_THREADS)
  if(TIKLAR_SANITIZE)
    message(FATAL_ERROR "TIKLAR_SANITIZE_THREADS and TIKLAR_SANITIZE cannot be on together.")
  endif()
  # GCC warns that ThreadSanitizer does not see a lone atomic_thread_fence,
  # which Boost.Asio's handlers use; their accesses are still checked.
  target_compile_options(tiklar_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer
    $<$<CXX_COMPILER_ID:GNU>:-Wno-tsan>)
  target_link_options(tiklar_options INTERFACE -fsanitize=thread)
endif()

# The hardening Debian builds its packages with: checked buffer functions,
# stack protectors, position-independent executables and read-only relocations
# bound at start. Checked functions need the optimiser, so not in Debug; the
# web build links WebAssembly and the Windows build a PE file, where none of
# this applies.
if(NOT EMSCRIPTEN AND NOT WIN32)
  target_compile_options(tiklar_options INTERFACE
    -fstack-protector-strong -Wformat -Werror=format-security
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
  target_link_options(tiklar_options INTERFACE -Wl,-z,relro -Wl,-z,now)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
endif()
