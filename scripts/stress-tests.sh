#!/usr/bin/env bash
# For developers, not run by CI: runs each preset's suite (default, web, asan)
# N times on the machine as it is, N times with the disk and the CPU loaded by
# processes started here (two busy loops, one writer that flushes to the disk
# over and over), N times with a TMPDIR whose path is 60 characters long, and
# (as root) N times in a network namespace of its own whose local port range
# is narrowed to 1,000 ports, and prints per test how often it failed. The
# namespace leaves the machine's own range as it is, so nothing else running
# meets the narrow range and nothing needs restoring.
# Every run gets a temporary folder of its own (TMPDIR) and a session of its
# own: what a run leaves behind there, files or processes, is reported as a
# failure of that run and then removed.
#   scripts/stress-tests.sh [N] [PRESET...]   (N = 3, all three presets unless given)
# TIKLAR_STRESS_SERIES="long-path narrow-ports" runs only the series named.
# Builds the presets first; installs nothing (scripts/test.sh does).
# The output of each failed run is kept in build/stress-logs/.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
# A failed run is what this counts: it goes on past failures.
set +e
runs="${1:-3}"
case "$runs" in '' | *[!0-9]* | 0) echo "Usage: $0 [N] [PRESET...], N a number of runs from 1" >&2; exit 2 ;; esac
shift $(($# > 0 ? 1 : 0))
presets=("$@")
[ ${#presets[@]} -eq 0 ] && presets=(default web asan)
for preset in "${presets[@]}"; do
  case "$preset" in default | web | asan) ;; *) echo "Unknown preset \"$preset\": default, web or asan" >&2; exit 2 ;; esac
done

work="$(mktemp -d "${TMPDIR:-/tmp}/tiklar-stress-XXXXXX")"
# Open to all, as /tmp is: some tests run a program as another user.
chmod 0755 "$work"
logs="$tiklar_root/build/stress-logs"   # the output of every failed run
load_pids=()
session=""

# The processes of a session, by id.
session_pids() {
  ps -e -o sid=,pid= | awk -v sid="$1" '$1 == sid { print $2 }'
}

stop_load() {
  [ ${#load_pids[@]} -gt 0 ] && kill "${load_pids[@]}" 2>/dev/null
  [ ${#load_pids[@]} -gt 0 ] && wait "${load_pids[@]}" 2>/dev/null
  load_pids=()
}

cleanup() {
  stop_load
  if [ -n "$session" ]; then
    local pids
    pids="$(session_pids "$session")"
    [ -n "$pids" ] && kill $pids 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_load() {
  local burner
  for burner in 1 2; do
    bash -c 'while :; do :; done' &
    load_pids+=($!)
  done
  mkdir -p "$work/disk"
  bash -c 'while :; do
      dd if=/dev/zero of="$1/load" bs=1M count=256 conv=fsync status=none
      rm -f "$1/load"
    done' _ "$work/disk" &
  load_pids+=($!)
}

for preset in "${presets[@]}"; do
  tiklar_build "$preset" >"$work/build-$preset.log" 2>&1 || {
    echo "The $preset preset does not build; see:" >&2
    tail -n 20 "$work/build-$preset.log" >&2
    exit 1
  }
done

# One run of a preset's suite: the names of the tests that failed, one a line,
# into $work/failed, plus "(leftovers: ...)" when the run left something behind.
# The series: how the machine is while the suite runs.
run_suite() {
  local preset="$1" log="$2" series="$3" scratch="$work/tmp" leader="$work/leader"
  local inside=()
  if [ "$series" = long-path ]; then
    scratch="$work/long-"
    while [ ${#scratch} -lt 60 ]; do scratch="${scratch}x"; done
  elif [ "$series" = narrow-ports ]; then
    inside=(unshare --net bash -c 'ip link set lo up &&
      echo "40000 40999" >/proc/sys/net/ipv4/ip_local_port_range && exec "$@"' _)
  fi
  rm -rf "$scratch"
  mkdir -m 0755 "$scratch"
  setsid --wait bash -c 'echo $$ >"$1"; shift; exec "$@"' _ "$leader" \
    "${inside[@]}" env TMPDIR="$scratch" bash -c 'source "$1/scripts/setup.sh"; tiklar_ctest "$2"' \
    _ "$tiklar_root" "$preset" >"$log" 2>&1 &
  local runner=$!
  while [ ! -s "$leader" ] && kill -0 "$runner" 2>/dev/null; do sleep 0.1; done
  session="$(cat "$leader" 2>/dev/null)"
  wait "$runner"
  rm -f "$leader"
  sed -n '/The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \(.*\) (.*)$/\1/p' "$log" \
    >"$work/failed"
  if ! grep -q "tests passed, " "$log"; then
    echo "(no summary)" >>"$work/failed"
  fi
  local pids="" files
  [ -n "$session" ] && pids="$(session_pids "$session")"
  if [ -n "$pids" ]; then
    echo "(processes left running: $(ps -o comm= -p "$(echo $pids | tr ' ' ',')" | sort -u | xargs))" \
      >>"$work/failed"
    kill $pids 2>/dev/null
  fi
  session=""
  # Qt makes the user's runtime folder there when the session has none; it is
  # meant to stay.
  files="$(ls -A "$scratch" | grep -vx "runtime-$(id -un)" | sed 's/[-_.][^-_.]*$/-*/' | sort -u | xargs)"
  [ -n "$files" ] && echo "(files left in TMPDIR: $files)" >>"$work/failed"
  rm -rf "$scratch"
  return 0
}

summary="$work/summary"
: >"$summary"
read -r -a series <<<"${TIKLAR_STRESS_SERIES:-quiet loaded long-path narrow-ports}"
for load in "${series[@]}"; do
  case "$load" in quiet | loaded | long-path | narrow-ports) ;; *) echo "Unknown series \"$load\"" >&2; exit 2 ;; esac
done
if [[ " ${series[*]} " == *" narrow-ports "* ]] && ! { [ "$(id -u)" = 0 ] && unshare --net true 2>/dev/null; }; then
  echo "The narrow-ports series needs root and network namespaces; it is left out." >&2
  read -r -a series <<<"$(echo " ${series[*]} " | sed 's/ narrow-ports / /')"
fi
for load in "${series[@]}"; do
  [ "$load" = loaded ] && start_load
  for preset in "${presets[@]}"; do
    passed=0
    : >"$work/tally"
    for run in $(seq "$runs"); do
      started=$SECONDS
      run_suite "$preset" "$work/$preset-$load-$run.log" "$load"
      if [ -s "$work/failed" ]; then
        cat "$work/failed" >>"$work/tally"
        result="failed: $(tr '\n' ' ' <"$work/failed")"
        mkdir -p "$logs"
        cp "$work/$preset-$load-$run.log" "$logs/"
        result="$result(log: $logs/$preset-$load-$run.log)"
      else
        passed=$((passed + 1))
        result="passed"
      fi
      printf '%-7s %-12s run %d of %d: %4d s, %s\n' "$preset" "$load" "$run" "$runs" \
        $((SECONDS - started)) "$result"
    done
    {
      printf '%-7s %-12s %d of %d runs passed\n' "$preset" "$load" "$passed" "$runs"
      sort "$work/tally" | uniq -c | sort -rn | while read -r count name; do
        printf '    %-70s failed %d of %d\n' "$name" "$count" "$runs"
      done
    } >>"$summary"
  done
  stop_load
done

echo
echo "Per suite (the failing tests below each):"
cat "$summary"
! grep -q "failed" "$summary"
