#!/usr/bin/env bash
# The recording bar's window raise on a real X server: the running editor's window, unmapped
# behind its back, is visible again after a raise; a window that no longer exists, or no
# display at all, leaves the caller running.
source "$(dirname "$0")/harness.sh"
probe="$HARNESS_BIN/tavelin_sound_probe"
command -v xwininfo >/dev/null || harness_fail "missing xwininfo"

# Without a display the raise does nothing and succeeds.
env -u DISPLAY "$probe" raise 12345 || harness_fail "raise without a display failed"

harness_xvfb
harness_start
wid="$(harness_window)"
map_state() { xwininfo -id "$wid" | awk '/Map State:/ {print $NF}'; }
wait_state() {  # wait_state STATE
  for _ in $(seq 1200); do [ "$(map_state)" = "$1" ] && return 0; sleep 0.05; done
  return 1
}

xdotool windowunmap "$wid"
wait_state IsUnMapped || harness_fail "the window stayed $(map_state) after windowunmap"
"$probe" raise "$wid" || harness_fail "raise exited with $?"
wait_state IsViewable || harness_fail "the window is $(map_state) after the raise"

# A window id nobody owns: the server's error must not end the program.
"$probe" raise 0x3ffffff || harness_fail "raise of a missing window exited with $?"
"$probe" raise 0 || harness_fail "raise of window 0 exited with $?"

harness_stop
echo ok
