#!/usr/bin/env bash
# Runs a window test the way a user meets the trainer: on an X display of its
# own with a window manager, and with Qt's GTK 3 platform theme in the dark
# Adwaita theme. Reports "Skipped: " and succeeds when that desktop cannot be
# had, so that a machine without a display server never hangs or fails here.
#   RunOnDesktop.sh PROGRAM [ARGUMENTS...]
# TIKLAR_SCREEN (WIDTHxHEIGHT) sets the size of the screen, 1280x1024 unless given.
set -uo pipefail

skip() {
  echo "Skipped: $*"
  exit 0
}

for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || skip "$tool is missing; scripts/setup.sh installs it."
done

scratch="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# Waits up to 30 seconds (a busy machine is slow to start a server) for the
# file that says NAME (running as PID) is ready, and skips when it stops or
# does not get there.
wait_for() {
  local file="$1" pid="$2" name="$3" log="$4"
  for _ in $(seq 300); do
    [ -s "$file" ] && return 0
    kill -0 "$pid" 2>/dev/null || skip "$name did not start: $(tail -n 3 "$log")"
    sleep 0.1
  done
  skip "$name was not ready within 30 seconds."
}

# The server picks a free display and writes its number once it takes clients.
Xvfb -displayfd 3 -screen 0 "${TIKLAR_SCREEN:-1280x1024}x24" -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
wait_for "$scratch/display" "$xvfb_pid" Xvfb "$scratch/xvfb.log"
export DISPLAY=":$(head -n 1 "$scratch/display")"

# openbox runs its start-up command once it manages the screen.
openbox --startup "sh -c 'echo managed >$scratch/managed'" >"$scratch/openbox.log" 2>&1 &
wm_pid=$!
wait_for "$scratch/managed" "$wm_pid" openbox "$scratch/openbox.log"

env QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark "$@"
