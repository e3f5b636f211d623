#!/usr/bin/env bash
# The UI layer on a real X server: a probe window's button is clicked with xdotool at the
# bounds its element tags report, and the window re-renders with the new state.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
tmp="$HARNESS_TMP"
harness_xvfb 1024x768x24
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$tmp"

"$HARNESS_BIN/tavelin_ui_probe" "$tmp/state" 2>"$tmp/probe.log" &
HARNESS_PIDS+=($!)

field() {  # field NAME INDEX: the INDEX-th number on the state line starting with NAME
  awk -v n="$1" -v i="$2" '$1 == n { print $(i + 1) }' "$tmp/state" 2>/dev/null
}
wait_for() {  # wait_for DESCRIPTION COMMAND...
  local what="$1"; shift
  for _ in $(seq 1200); do "$@" && return 0; sleep 0.05; done
  echo "timed out waiting for $what"; cat "$tmp/state" 2>/dev/null || true; cat "$tmp/probe.log"
  exit 1
}
has_button() { [ -n "$(field button 3)" ]; }
wait_for "the button's bounds" has_button

read -r bx by bw bh <<<"$(field button 1) $(field button 2) $(field button 3) $(field button 4)"
read -r ox oy <<<"$(field origin 1) $(field origin 2)"
[ "$bw" = 120 ] && [ "$bh" = 40 ] || { echo "unexpected button size ${bw}x${bh}"; exit 1; }
x=$(awk -v o="$ox" -v b="$bx" -v w="$bw" 'BEGIN { printf "%d", o + b + w / 2 }')
y=$(awk -v o="$oy" -v b="$by" -v h="$bh" 'BEGIN { printf "%d", o + b + h / 2 }')

xdotool mousemove "$x" "$y"
sleep 0.1
xdotool click 1

clicked() { [ "$(field clicks 1)" = 1 ] && [ "$(field button 3)" = 160 ]; }
wait_for "the re-rendered, wider button" clicked

# A click beside the button changes nothing.
xdotool mousemove 5 5 click 1
sleep 0.3
[ "$(field clicks 1)" = 1 ] || { echo "a click outside the button counted"; exit 1; }
echo "ok"
