#!/usr/bin/env bash
# Installs whatever the trainer, its tests and its packages need on Debian 12,
# then configures and builds one preset ("default" unless given). Meant to be
# sourced by run.sh and test.sh; safe to run again, it installs only what is missing.
# The web page needs Emscripten (with acorn), Node.js and npm for its two npm
# packages (terser, which minifies its script, and its tests' puppeteer-core,
# both locked in package-lock.json), and Chromium.
set -euo pipefail

tiklar_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

tiklar_packages=(
  g++ cmake ninja-build clang-format
  qt6-base-dev qt6-translations-l10n fonts-dejavu-core fonts-dejavu-extra
  libgtest-dev libgmock-dev libbenchmark-dev
  fp-compiler yabasic python3
  dpkg-dev file rpm   # file: the .deb finds its libraries through it
  poppler-utils       # the PDF sheet tests read the pages back with pdftotext and pdffonts
  lintian desktop-file-utils appstream   # the distribution's checks of the package
  xvfb openbox qt6-gtk-platformtheme gnome-themes-extra   # the window tests on a desktop
  emscripten node-acorn chromium
  libboost-dev libsqlite3-dev libsodium-dev nlohmann-json3-dev libqrencode-dev libutf8proc-dev   # the class server
  libpq-dev postgresql-15   # the class server on PostgreSQL, and its tests' own database
  zbar-tools libfaketime   # the class pages' test: the QR code read back, a server clock moved on
  g++-mingw-w64-x86-64-posix googletest wine64 xdotool x11-apps locales   # tiklar.exe, its tests under wine (xwd: screenshots)
)
# Node.js and npm from Debian, unless a Node.js of another origin (which
# brings its own npm) is installed already.
command -v node >/dev/null || tiklar_packages+=(nodejs)
command -v npm >/dev/null || tiklar_packages+=(npm)

tiklar_install_missing() {
  local missing=() p
  for p in "${tiklar_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# wine takes its file names' code page from the locale: the Windows tests run
# in ru_RU.UTF-8 and en_US.UTF-8, which a fresh Debian does not have yet.
tiklar_make_locales() {
  local name
  for name in ru_RU en_US; do
    locale -a 2>/dev/null | grep -qix "$name.utf8" && continue
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" localedef -i "$name" -f UTF-8 "$name.UTF-8"
  done
}

# puppeteer-core drives the system's Chromium; it downloads no browser.
tiklar_install_npm() {
  local lock="$tiklar_root/package-lock.json" installed="$tiklar_root/node_modules/.package-lock.json"
  [ -f "$installed" ] && [ "$installed" -nt "$lock" ] && return 0
  (cd "$tiklar_root" && npm ci --no-audit --no-fund)
}

tiklar_build() {
  local preset="${1:-default}"
  (cd "$tiklar_root" && cmake --preset "$preset" && cmake --build --preset "$preset")
}

# Runs one preset's tests on every core, the sanitizers' checks fatal in the
# asan preset; further arguments go to ctest.
tiklar_ctest() {
  local preset="$1" environment=()
  shift
  [ "$preset" = asan ] && environment=(
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
  (cd "$tiklar_root" && env "${environment[@]}" ctest --preset "$preset" -j "$(nproc)" "$@")
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  tiklar_install_missing
  tiklar_make_locales
  tiklar_install_npm
  tiklar_build "${1:-default}"
fi
