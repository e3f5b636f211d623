#!/usr/bin/env bash
# The "b" key in the real editor on a private X server: a project opened from the command line
# with a marked range gets one bleep over that range on a new "Bleeps" track, selected, as
# one undo step; undoing removes it again.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"

harness_xvfb
file="$HARNESS_TMP/marked.tavelin"
python3 - "$file" <<'PY'
import json, sys
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
project = {
    "schemaVersion": 1, "id": "bleepkey01", "name": "Marked",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "1920x1080", "fps": 30, "background": "#000000"},
    "assets": {"a1": {"id": "a1", "kind": "video", "name": "talk.mp4", "duration": 10.0,
                      "hasAudio": True, "src": "/nowhere/talk.mp4"}},
    "tracks": [{"id": "video00001", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
    "clips": {"clip000001": {"type": "media", "id": "clip000001", "trackId": "video00001",
                             "start": 0.0, "duration": 10.0, "assetId": "a1", "sourceIn": 0.0,
                             "speed": 1.0, "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0,
                             "audioMuted": False, "transform": transform,
                             "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}}},
    "markIn": 2.0, "markOut": 3.5,
}
json.dump(project, open(sys.argv[1], "w"))
PY

editor_start QT_QPA_PLATFORM=xcb -- "$file"
opened() { [ "$(harness_get "$(harness_ask project)" id)" = bleepkey01 ]; }
for _ in $(seq 100); do opened && break; sleep 0.1; done
opened || harness_fail "the project did not open: $(harness_ask project)"
wid="$(harness_window)"
xdotool windowfocus --sync "$wid"
value() { harness_get "$(harness_ask state)" "$1"; }
wait_value() {  # KEY WANT
  for _ in $(seq 100); do [ "$(value "$1")" = "$2" ] && return 0; sleep 0.05; done
  harness_fail "$1 is $(value "$1"), not $2"
}

xdotool key b
wait_value undo 1
python3 - "$(harness_ask project)" "$(value selection)" <<'PY' || harness_fail "no bleep as wanted: $(harness_ask project)"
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
wait_value redo 1
python3 - "$(harness_ask project)" <<'PY' || harness_fail "the bleep outlived the undo"
import json, sys
p = json.loads(sys.argv[1])
sys.exit(1 if any(c["type"] == "bleep" for c in p["clips"].values()) else 0)
PY
harness_stop
echo "ok"
