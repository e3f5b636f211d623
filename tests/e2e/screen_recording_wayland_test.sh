#!/usr/bin/env bash
# A screen recording where no stop key can be had (the session says Wayland) and no sound
# server answers: the setup says so, a click on the countdown starts the recording at once,
# the missing microphone is told, and the main window's Stop ends it with the screen alone.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
t="$HARNESS_TMP"
wayland="Wayland doesn't let a program listen for keys in other programs, so there's no shortcut here: use the Stop button in the bar."

harness_xvfb 1600x1000x24
editor_start QT_QPA_PLATFORM=xcb PULSE_SERVER="unix:$t/none" XDG_SESSION_TYPE=wayland --
harness_wait_state screen Home
harness_click quick-screen
harness_wait_state cameraLooking false
harness_shot wayland-setup
harness_click record-hide-app
harness_click screen-start
harness_wait_state countdown 3
id=""
find_countdown() { id="$(xdotool search --name '^Tavelin countdown$' 2>/dev/null | head -n1)"; [ -n "$id" ]; }
harness_until find_countdown || harness_fail "no countdown window"
xdotool mousemove 800 500 click 1
harness_wait_state countdown null
harness_wait_state recording true
harness_wait_state notice "$wayland"
harness_shot wayland-bar
harness_click stop-screen
harness_wait_state recording false
harness_wait_expr "s['screen'] == 'Editor' and s['undo'] == 1"
p="$(harness_ask project)"
python3 - "$p" <<'PY' || harness_fail "not the screen alone: $p"
import json, sys
p = json.loads(sys.argv[1])
names = sorted(a["name"] for a in p["assets"].values())
assert names == ["Screen recording 1"], names
assert "Voiceover" not in [t["name"] for t in p["tracks"]]
PY
dir="$(harness_state recordingsDir)"
harness_expect "one recording" "$(ls "$dir" | grep -c '\.mp4$')" 1
harness_stop
