#!/usr/bin/env bash
# Undo in the real editor, driven by its keys on a private X server: an edit that changes
# nothing adds no step, 201 edits keep 200 steps, undo then redo gives the same project bytes,
# and an edit followed at once by quitting is on disk when the program has ended.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

harness_xvfb
harness_start BREVEL_SCREEN=editor
wid="$(harness_window)"
xdotool windowfocus --sync "$wid"

# A marker where one already lies is no change.
xdotool key m
harness_wait_state undo 1
xdotool key m Right
harness_wait_state playhead 12.033333333333333
[ "$(harness_state undo)" = 1 ] || harness_fail "a second marker at the same time made a step"

# 200 more markers, one frame apart: 201 edits in all, and the oldest can't be undone.
keys=()
for _ in $(seq 200); do keys+=(m Right); done
xdotool key --delay 4 "${keys[@]}"
harness_wait_state playhead 18.7
[ "$(harness_state undo)" = 200 ] || harness_fail "201 edits keep $(harness_state undo) steps"
[ "$(harness_get "$(harness_ask project)" markers.200.label)" = "Marker 201" ] \
  || harness_fail "the 201st marker is missing"

# The project's bytes without what every save stamps on it (its time and the view's state).
edited_part() {
  python3 -c 'import json, sys
p = json.loads(sys.argv[1]); p.pop("updatedAt", None); p.pop("view", None)
print(json.dumps(p, sort_keys=True))' "$(harness_ask project)"
}
before="$(edited_part)"
xdotool key ctrl+z
harness_wait_state redo 1
[ "$(harness_state undo)" = 199 ] || harness_fail "undo left $(harness_state undo) steps"
[ "$(edited_part)" != "$before" ] || harness_fail "undo changed nothing"
xdotool key ctrl+shift+z
harness_wait_state redo 0
[ "$(edited_part)" = "$before" ] || harness_fail "undo then redo changed the project"
xdotool key ctrl+z
harness_wait_state redo 1
xdotool key ctrl+y
harness_wait_state redo 0

# The last edit, then quitting straight away: the quit saves it before the program ends.
id="$(harness_get "$(harness_ask project)" id)"
xdotool key m
# The key reaches the program through the X server; the quit must come after the edit, not
# before the program has read the key.
for _ in $(seq 600); do
  [ "$(harness_get "$(harness_ask project)" markers.201.label 2>/dev/null)" = "Marker 202" ] && break
  sleep 0.05
done
kill -TERM "$HARNESS_PID"
harness_stop
[ "$HARNESS_STATUS" = 0 ] || harness_fail "SIGTERM ended the editor with $HARNESS_STATUS"
stored="$HARNESS_DATA/$id.json"
[ -f "$stored" ] || harness_fail "no $id.json after quitting"
python3 - "$stored" <<'PY' || harness_fail "the last marker is not in the stored project"
import json, sys
markers = json.load(open(sys.argv[1]))["markers"]
sys.exit(0 if len(markers) == 202 and markers[-1]["label"] == "Marker 202" else 1)
PY
echo "ok"
