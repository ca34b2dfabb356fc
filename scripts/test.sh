#!/usr/bin/env bash
# Sets up everything that is missing, builds, and runs the whole test suite:
# once in the normal build, then the web page's tests (which compare with the
# normal build's tiklar-sheet), and once more under AddressSanitizer and
# UndefinedBehaviorSanitizer; last, tiklar.exe built for Windows and its
# tests under wine64.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
tiklar_install_missing
tiklar_make_locales
tiklar_install_npm
cd "$tiklar_root"

# The sources are checked first: a tree clang-format would change fails at once.
bash scripts/check-format.sh

for preset in default web asan windows; do
  tiklar_build "$preset"
  tiklar_ctest "$preset"
done
