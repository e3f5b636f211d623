#!/usr/bin/env bash
# Markers, the fitted zoom and Ctrl+wheel, go to time and the mode pill, with the real keys,
# wheel and pointer on the editor's sample project (main clips 0-9, 9-20, 20-27.5 s).
set -euo pipefail
source "$(dirname "$0")/harness.sh"

harness_xvfb

state() { harness_get "$(harness_ask state)" "$1"; }
near() {  # WHAT GOT WANT
  python3 -c "import sys; sys.exit(abs($2 - $3) > 1e-3 * max(abs($3), 1))" ||
    harness_fail "$1: got $2, wanted $3"
}

harness_start BREVEL_WINDOW=1440x900 BREVEL_SCREEN=editor
harness_expect "playhead" "$(state playhead)" 12.0

# A marker at the playhead, and none more at the same place.
harness_keys m
marker="$(harness_ask project | python3 -c 'import json,sys
m = json.load(sys.stdin)["markers"][0]
print(m["label"], m["color"], m["time"])')"
harness_expect "marker" "$marker" "Marker 1 #ffb020 12.0"
harness_expect "one step" "$(state undo)" 1
harness_keys m
harness_expect "no second marker" "$(state undo)" 1

# The first frame fits the zoom to the timeline's width; Ctrl and one notch up zooms in
# around the pointer.
read -r tx ty tw th <<<"$(harness_ask map | python3 -c 'import json,sys
b = json.load(sys.stdin)["items"]["timeline"]
print(int(b[0]), int(b[1]), int(b[2]), int(b[3]))')"
near "fitted zoom" "$(state zoom)" "$(python3 -c "print((max($tw - 112, 100) - 40) / 27.5)")"
zoom0="$(state zoom)"
px=$((tx + tw / 2)) py=$((ty + th / 2))
harness_press "$px" "$py"
t0="$(python3 -c "print(($px - $(state timeX0)) / $zoom0)")"
xdotool windowfocus --sync "$(harness_window)"
xdotool keydown ctrl click 4 keyup ctrl
harness_poll state "s['zoom'] != $zoom0" >/dev/null || harness_fail "ctrl+wheel left the zoom at $zoom0"
near "ctrl+wheel zoom" "$(state zoom)" "$(python3 -c "print($zoom0 * 1.24)")"
near "time under the pointer" "$(python3 -c "print(($px - $(state timeX0)) / $(state zoom))")" "$t0"

# Go to a typed time; text that is no time says how to write one.
harness_keys ctrl+j 0 colon 0 5 Return
harness_expect "go to 0:05" "$(state playhead)" 5.0
# The message shows for 7 s: watch for it from the keys on, not after a settle that a busy
# machine can stretch past that.
wid="$(harness_window)"
xdotool windowfocus --sync "$wid"
xdotool key --delay 20 ctrl+j a b c Return
harness_wait_state notice "Type a time like 83, 1:23 or 1:23:12 (minutes, seconds, frames)."
harness_expect "playhead stays" "$(state playhead)" 5.0

# The top bar's pill switches the mode.
harness_expect "mode at start" "$(state mode)" Simple
harness_click mode-advanced
harness_wait_state mode Advanced
harness_stop
echo "ok"
