#!/usr/bin/env bash
# Runs a Windows program under wine64 with a deadline, in the wine prefix named
# by WINEPREFIX (one of its own per test run, made by --make-prefix; made here
# on first use when it is missing, so a test program can also be run by hand).
#   wine-run.sh PROGRAM.exe [ARGUMENTS...]
#   wine-run.sh --make-prefix DIR     a fresh prefix, made once per test run
#   wine-run.sh --remove-prefix DIR   stops its wine server and removes it
# TIKLAR_WINE_DEADLINE (seconds, default 300) bounds one program's run.
set -euo pipefail

wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEDEBUG="${WINEDEBUG:--all}"
# Wine reads file names in the locale's code page: Cyrillic names need a UTF-8
# locale, and one that exists on this machine (localedef makes ru_RU.UTF-8).
if [ -z "${LC_ALL:-}" ]; then
  export LC_ALL=C.UTF-8
elif ! locale -a 2>/dev/null | grep -qix "$(echo "$LC_ALL" | sed 's/UTF-8/utf8/I')"; then
  echo "wine-run.sh: the locale $LC_ALL is not generated here (localedef -i ... -f UTF-8 $LC_ALL)" >&2
  exit 2
fi

make_prefix() {
  local dir="$1"
  mkdir -p "$dir"
  # Several tests may start at once with no prefix yet: one makes it, the others wait.
  (
    flock -w 120 9 || { echo "wine-run.sh: timed out waiting for the prefix $dir" >&2; exit 1; }
    if [ ! -f "$dir/system.reg" ]; then
      # Without a display, so that no installer of wine's own can open a dialog.
      env -u DISPLAY WINEPREFIX="$dir" timeout -k 5 120 "$wine64" wineboot --init >/dev/null 2>&1 || true
      WINEPREFIX="$dir" timeout -k 5 60 "$wineserver" -w || true
      [ -f "$dir/system.reg" ] || { echo "wine-run.sh: could not make the prefix $dir" >&2; exit 1; }
    fi
  ) 9>"$dir.lock"
}

case "${1:-}" in
  --make-prefix)
    rm -rf "$2"
    make_prefix "$2"
    exit 0 ;;
  --remove-prefix)
    [ -d "$2" ] && WINEPREFIX="$2" timeout -k 5 30 "$wineserver" -k 2>/dev/null || true
    rm -rf "$2" "$2.lock"
    exit 0 ;;
esac

export WINEPREFIX="${WINEPREFIX:-${TMPDIR:-/tmp}/tiklar-wine-$(id -u)}"
[ -f "$WINEPREFIX/system.reg" ] || make_prefix "$WINEPREFIX"
# wine's own notes ("wine32 is missing" and the like) go to standard error with
# the program's: harmless, and filtering them would keep the output's pipe open
# for as long as the wine services started here live.
exec timeout -k 5 "${TIKLAR_WINE_DEADLINE:-300}" "$wine64" "$@"
