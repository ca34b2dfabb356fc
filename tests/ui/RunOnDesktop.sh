#!/usr/bin/env bash
# Runs a window test the way a user meets the trainer: on an X display of its
# own with a window manager, and with Qt's GTK 3 platform theme in the dark
# Adwaita theme. Reports "Skipped: " and succeeds when that desktop cannot be
# had, so that a machine without a display server never hangs or fails here.
#   RunOnDesktop.sh PROGRAM [ARGUMENTS...]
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

# The server picks a free display and writes its number once it takes clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || skip "Xvfb did not start: $(tail -n 3 "$scratch/xvfb.log")"
  sleep 0.1
done
[ -s "$scratch/display" ] || skip "Xvfb gave no display within 10 seconds."
export DISPLAY=":$(head -n 1 "$scratch/display")"

# openbox runs its start-up command once it manages the screen.
openbox --startup "touch $scratch/managed" >"$scratch/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  [ -e "$scratch/managed" ] && break
  kill -0 "$wm_pid" 2>/dev/null || skip "openbox did not start: $(tail -n 3 "$scratch/openbox.log")"
  sleep 0.1
done
[ -e "$scratch/managed" ] || skip "openbox did not manage the screen within 10 seconds."

env QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark "$@"
