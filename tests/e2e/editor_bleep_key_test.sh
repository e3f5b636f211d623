#!/usr/bin/env bash
# The "b" key in the real editor on a private X server: a project opened from the command line
# with a marked range gets one bleep over that range on a new "Bleeps" track, selected, as
# one undo step; undoing removes it again.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"

harness_xvfb
file="$HARNESS_TMP/marked.tavelin"
editor_one_clip_project "$file" bleepkey01 Marked markIn=2.0 markOut=3.5

editor_start QT_QPA_PLATFORM=xcb -- "$file"
harness_poll project 's["id"] == "bleepkey01"' >/dev/null ||
  harness_fail "the project did not open: $(harness_ask project)"
wid="$(harness_window)"
xdotool windowfocus --sync "$wid"

xdotool key b
harness_wait_state undo 1
python3 - "$(harness_ask project)" "$(harness_state selection)" <<'PY' || harness_fail "no bleep as wanted: $(harness_ask project)"
import json, sys
p, selected = json.loads(sys.argv[1]), sys.argv[2]
first = p["tracks"][0]
assert first["kind"] == "text" and first["name"] == "Bleeps", first
bleeps = [c for c in p["clips"].values() if c["type"] == "bleep"]
assert len(bleeps) == 1, bleeps
b = bleeps[0]
assert b["trackId"] == first["id"], b
assert abs(b["start"] - 2.0) < 1e-9 and abs(b["duration"] - 1.5) < 1e-9, b
assert (b["origin"], b["sound"], b["mute"]) == ("user", "tone", "main"), b
assert selected == b["id"], (selected, b["id"])
PY

xdotool key ctrl+z
harness_wait_state redo 1
python3 - "$(harness_ask project)" <<'PY' || harness_fail "the bleep outlived the undo"
import json, sys
p = json.loads(sys.argv[1])
sys.exit(1 if any(c["type"] == "bleep" for c in p["clips"].values()) else 0)
PY
harness_stop
echo "ok"
