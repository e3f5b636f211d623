#!/usr/bin/env bash
# The editor's frame in the real program: the rail's seven drawers top to bottom at their
# widths and heights (under an X server and offscreen), a click on a rail item opens its
# drawer, Ctrl+N on Home starts an undecided project, and back on Home a project stored
# meanwhile is listed.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

# check_rail MAP WIDTH ITEM_HEIGHT: the rail's items in their order, inside the rail, with the
# rail taking WIDTH px and each item within 4 px of ITEM_HEIGHT.
check_rail() {
  python3 - "$@" <<'PY' || harness_fail "rail not as wanted (width $2, items $3): $1"
import json, sys
m, width, height = json.loads(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])
items = m["items"]
rail = items["rail"]
# The rail's room is up to the drawer beside it; its right border is not in its box.
assert abs(items["drawer"][0] - rail[0] - width) < 0.5, ("rail width", rail, items["drawer"])
order = ["rail-media", "rail-audio", "rail-stickers", "rail-captions", "rail-text",
         "rail-infographic", "rail-transcript"]
boxes = [items[i] for i in order]
for a, b in zip(boxes, boxes[1:]):
    assert a[1] + a[3] <= b[1] + 0.5, ("order", a, b)
for name, b in zip(order, boxes):
    assert rail[0] <= b[0] and b[0] + b[2] <= rail[0] + rail[2] + 0.5, (name, b, rail)
    assert abs(b[3] - height) <= 4, (name, b)
PY
}

wait_map_has() {  # ID: polls until the map lists it
  for _ in $(seq 200); do
    harness_ask map | grep -q "\"$1\"" && return 0
    sleep 0.05
  done
  harness_fail "no \"$1\" in the map"
}

# Offscreen, a tall window: the full-size rail items.
harness_start BREVEL_SCREEN=editor BREVEL_WINDOW=1440x1200
wait_map_has rail-transcript
check_rail "$(harness_ask map)" 76 60
harness_stop

harness_start BREVEL_SCREEN=editor BREVEL_MODE=advanced BREVEL_WINDOW=1440x1200
wait_map_has rail-transcript
check_rail "$(harness_ask map)" 72 60
harness_stop

# Under the X server the window is 880 px high: compact items.
harness_xvfb
harness_start BREVEL_SCREEN=editor
wait_map_has rail-transcript
[ "$(harness_get "$(harness_ask map)" viewport.1)" = 880.0 ] \
  || harness_fail "the window is $(harness_get "$(harness_ask map)" viewport) high, not 880"
check_rail "$(harness_ask map)" 76 36
harness_click rail-audio
harness_wait_state panel Audio
harness_stop

# Home: Ctrl+N starts a project whose format is chosen later.
harness_start
harness_wait_state screen Home
recents="$(harness_state recents)"
wid="$(harness_window)"
xdotool windowfocus --sync "$wid" key ctrl+n
harness_wait_state screen Editor
harness_wait_state formatUndecided true

# Another program stores a project while the editor shows; Home lists it when it comes back.
python3 - "$HARNESS_DATA/elsewhere1.json" <<'PY'
import json, sys
json.dump({"schemaVersion": 1, "id": "elsewhere1", "name": "Made elsewhere",
           "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
           "settings": {"aspect": "1920x1080", "fps": 30, "background": "#000000"},
           "assets": {}, "tracks": [], "clips": {}}, open(sys.argv[1], "w"))
PY
[ "$(harness_state recents)" = "$recents" ] || harness_fail "the list was read while hidden"
harness_click back
harness_wait_state screen Home
harness_wait_state recents $((recents + 1))
harness_stop
echo "ok"
