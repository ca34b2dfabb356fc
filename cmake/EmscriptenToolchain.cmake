# The web build's toolchain: Emscripten's own CMake platform file, wherever
# Emscripten is installed: under $EMSCRIPTEN, in an emsdk ($EMSDK), or where
# the em-config on PATH says (the distribution's package). CMake reads this
# file again for every check it compiles, so it finds the same each time.
if(DEFINED ENV{EMSCRIPTEN} AND EXISTS "$ENV{EMSCRIPTEN}/cmake/Modules/Platform/Emscripten.cmake")
  set(tiklar_emscripten_root "$ENV{EMSCRIPTEN}")
elseif(DEFINED ENV{EMSDK} AND EXISTS "$ENV{EMSDK}/upstream/emscripten/cmake/Modules/Platform/Emscripten.cmake")
  set(tiklar_emscripten_root "$ENV{EMSDK}/upstream/emscripten")
else()
  find_program(tiklar_em_config NAMES em-config)
  if(tiklar_em_config)
    execute_process(COMMAND "${tiklar_em_config}" EMSCRIPTEN_ROOT
                    OUTPUT_VARIABLE tiklar_emscripten_root OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
endif()
set(tiklar_emscripten_platform "${tiklar_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")
if(NOT tiklar_emscripten_root OR NOT EXISTS "${tiklar_emscripten_platform}")
  message(FATAL_ERROR
    "Emscripten is not found: install it (Debian: apt-get install emscripten, as scripts/setup.sh "
    "does), or set EMSCRIPTEN to its folder, or activate an emsdk (EMSDK).")
endif()
include("${tiklar_emscripten_platform}")
