#!/usr/bin/env bash
# The editor's context toolbar and menu bar in the real program: the bar's tools in order,
# "More" adding the further ones, a tool that can't act saying why in a notice that closes,
# and an Edit menu entry undoing the last edit while a press beside the menu only closes it.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

in_order() {  # MAP ID...: each box starts right of the one before
  python3 - "$@" <<'PY' || harness_fail "not in order: ${*:2}"
import json, sys
items = json.loads(sys.argv[1])["items"]
xs = [items[i][0] for i in sys.argv[2:]]
assert all(a < b for a, b in zip(xs, xs[1:])), xs
PY
}

harness_xvfb
harness_start BREVEL_SCREEN=editor
m=""
for _ in $(seq 200); do
  m="$(harness_ask map)"
  echo "$m" | grep -q '"ctx-delete"' && break
  sleep 0.05
done
in_order "$m" ctx-split ctx-framing ctx-zoom ctx-speed ctx-volume ctx-more ctx-delete
echo "$m" | grep -q '"ctx-look"' && harness_fail "further tools shown before More"
harness_click ctx-more
for _ in $(seq 200); do
  m="$(harness_ask map)"
  echo "$m" | grep -q '"ctx-bleep"' && break
  sleep 0.05
done
in_order "$m" ctx-volume ctx-look ctx-effect ctx-cinematic ctx-transition ctx-animate ctx-mask \
  ctx-beats ctx-bleep ctx-more

# The start-up project's selection is empty: Speed explains itself, in a notice that closes.
# The notice also ends by itself after 7 s, which a busy machine can reach before the click:
# then the pair is tried again.
wid="$(harness_window)"
want="Select a video clip on the timeline first."
closed=no
for _ in 1 2 3 4 5; do
  harness_click ctx-speed
  harness_wait_state notice "$want"
  xy="$(python3 - "$(harness_ask map)" <<'PY'
import json, sys
m = json.loads(sys.argv[1])
b = m["items"].get("notice-close")
if b and b[2] > 0 and b[3] > 0:
    s = m["scale"]
    print(int((b[0] + b[2] / 2) * s), int((b[1] + b[3] / 2) * s))
PY
)"
  [ -n "$xy" ] || continue
  # shellcheck disable=SC2086
  xdotool mousemove --window "$wid" $xy click 1
  harness_press 300 400
  [ "$(harness_state notice)" = null ] && { closed=yes; break; }
done
[ "$closed" = yes ] || harness_fail "notice-close left the notice: $(harness_state notice)"

# An edit, then Edit > Undo from the menu bar.
xdotool windowfocus --sync "$wid" key m
harness_wait_state undo 1
harness_click menu-Edit
harness_click menu-item-undo
harness_wait_state undo 0

# A press outside the open list closes it and runs nothing.
xdotool windowfocus --sync "$wid" key m
harness_wait_state undo 1
harness_click menu-Edit
m="$(harness_ask map)"
echo "$m" | grep -q '"menu-list"' || harness_fail "the Edit menu did not open"
harness_click stage
for _ in $(seq 100); do
  harness_ask map | grep -q '"menu-list"' || break
  sleep 0.05
done
harness_ask map | grep -q '"menu-list"' && harness_fail "the menu stayed open"
[ "$(harness_state undo)" = 1 ] || harness_fail "the press beside the menu changed the project"
harness_stop
echo "context bar: ok"
