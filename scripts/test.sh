#!/usr/bin/env bash
# Sets up everything that is missing, builds, and runs the whole test suite:
# once in the normal build, then the web page's tests (which compare with the
# normal build's tiklar-sheet), and once more under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
tiklar_install_missing
tiklar_install_npm
cd "$tiklar_root"

tiklar_build default
ctest --preset default -j "$(nproc)"

tiklar_build web
ctest --preset web -j "$(nproc)"

tiklar_build asan
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --preset asan -j "$(nproc)"
