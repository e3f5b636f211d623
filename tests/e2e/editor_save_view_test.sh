#!/usr/bin/env bash
# Saving from the real editor's keys on an X server: a marker reaches the stored project soon
# with the view's state, a quick burst of edits costs at most two writes, and the timeline's
# divider dragged up and released outside the window leaves its height in ui.json.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

harness_xvfb
harness_start BREVEL_SCREEN=editor
id="$(harness_get "$(harness_ask project)" id)"
stored="$HARNESS_DATA/$id.json"
writes="$HARNESS_TMP/writes.log"
python3 "$HARNESS_DIR/file_writes.py" "$HARNESS_DATA" "$writes" &
HARNESS_PIDS+=($!)
for _ in $(seq 200); do grep -qx ready "$writes" 2>/dev/null && break; sleep 0.05; done
grep -qx ready "$writes" || harness_fail "the folder is not watched"
# -e: a project id may begin with "-".
writes_of_project() { grep -cxF -e "$id.json" "$writes" || true; }

# stored_has MARKERS: the stored copy holds that many markers and the view as the editor shows it.
stored_has() {
  python3 - "$stored" "$1" <<'PY' 2>/dev/null
import json, sys
p = json.load(open(sys.argv[1]))
v = p["view"]
assert len(p["markers"]) == int(sys.argv[2])
assert set(v) >= {"playhead", "zoom", "scrollX"}, v
assert (v["mode"], v["panel"]) == ("simple", "media"), v
PY
}

wid="$(harness_window)"
xdotool windowfocus --sync "$wid"
started=$(date +%s%N)
xdotool key m
for _ in $(seq 400); do stored_has 1 && break; sleep 0.02; done
stored_has 1 || harness_fail "no marker and view in $stored: $(cat "$stored" 2>/dev/null | head -c 400)"
echo "marker on disk after $(( ($(date +%s%N) - started) / 1000000 )) ms"
harness_wait_state saved true
[ "$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["markers"][0]["time"])' "$stored")" = 12.0 ] \
  || harness_fail "the marker is not at the playhead"

# Ten edits in a burst: the first waits 0.6 s for the rest, so one or two writes hold all.
before="$(writes_of_project)"
keys=()
for _ in $(seq 10); do keys+=(Right m); done
xdotool key --delay 1 "${keys[@]}"
for _ in $(seq 400); do stored_has 11 && break; sleep 0.05; done
stored_has 11 || harness_fail "the burst's markers are not stored"
harness_wait_state saved true
# The watcher logs a write a moment after the file lands: wait for its line, not just the file.
for _ in $(seq 200); do burst=$(( $(writes_of_project) - before )); [ "$burst" -ge 1 ] && break; sleep 0.05; done
[ "$burst" -ge 1 ] && [ "$burst" -le 2 ] || harness_fail "ten quick edits took $burst writes"

# The divider, 100 px up, then out of the window beside it before the button is let go.
map="$(harness_ask map)"
read -r dx dy <<<"$(python3 -c 'import json,sys
b = json.loads(sys.argv[1])["items"]["timeline-divider"]
print(int(b[0] + 40), int(b[1] + b[3] / 2))' "$map")"
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --window "$wid" "$dx" "$dy" mousedown 1
xdotool mousemove --window "$wid" "$dx" $((dy - 50))
xdotool mousemove --window "$wid" "$dx" $((dy - 100))
outside_x=$((X - 20))
[ "$outside_x" -ge 0 ] || outside_x=$((X + WIDTH + 20))
xdotool mousemove "$outside_x" $((Y + dy - 100)) mouseup 1
for _ in $(seq 200); do [ -f "$HARNESS_HOME/ui.json" ] && break; sleep 0.05; done
height="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["timelineHeight"])' \
  "$HARNESS_HOME/ui.json" 2>/dev/null || true)"
[ "$height" = 336 ] || [ "$height" = 336.0 ] || harness_fail "ui.json holds $height, not 236 + 100"
harness_stop
echo "ok"
