#!/usr/bin/env bash
# The "w" key in the real editor: the end of the main clip under the playhead is trimmed to it
# and that clip's "zoom-in" is baked again for its new length, as one undo step; undoing gives
# back the keyframes of the longer clip.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"

harness_xvfb
file="$HARNESS_TMP/preset.tavelin"
python3 - "$file" <<'PY'
import json, sys
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
def clip(cid, start, duration, source_in, extra=None):
    c = {"type": "media", "id": cid, "trackId": "video00001", "start": start,
         "duration": duration, "assetId": "a1", "sourceIn": source_in, "speed": 1.0,
         "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0, "audioMuted": False,
         "transform": transform, "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}}
    c.update(extra or {})
    return c
zoomed = {"keyframes": {"scale": [{"t": 0.0, "v": 1.0}, {"t": 11.0, "v": 1.2}]},
          "motionPreset": "zoom-in", "motionRest": transform}
project = {
    "schemaVersion": 1, "id": "trimpreset1", "name": "Presets",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "1920x1080", "fps": 30, "background": "#000000"},
    "assets": {"a1": {"id": "a1", "kind": "video", "name": "talk.mp4", "duration": 60.0,
                      "hasAudio": True, "src": "/nowhere/talk.mp4"}},
    "tracks": [{"id": "video00001", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
    "clips": {"clip000001": clip("clip000001", 0.0, 9.0, 0.0),
              "clip000002": clip("clip000002", 9.0, 11.0, 9.0, zoomed),
              "clip000003": clip("clip000003", 20.0, 7.5, 20.0)},
    "view": {"playhead": 12.0},
}
json.dump(project, open(sys.argv[1], "w"))
PY

editor_start QT_QPA_PLATFORM=xcb -- "$file"
opened() { [ "$(harness_get "$(harness_ask project)" id)" = trimpreset1 ]; }
for _ in $(seq 100); do opened && break; sleep 0.1; done
opened || harness_fail "the project did not open: $(harness_ask project)"
wid="$(harness_window)"
xdotool windowfocus --sync "$wid"
value() { harness_get "$(harness_ask state)" "$1"; }
wait_value() {  # KEY WANT
  for _ in $(seq 100); do [ "$(value "$1")" = "$2" ] && return 0; sleep 0.05; done
  harness_fail "$1 is $(value "$1"), not $2"
}
scale_keys() {  # WANT: "t:v t:v"
  python3 - "$(harness_ask project)" "$1" <<'PY'
import json, sys
p = json.loads(sys.argv[1])
keys = p["clips"]["clip000002"]["keyframes"]["scale"]
got = sorted((k["t"], k["v"]) for k in keys)
want = [tuple(float(x) for x in pair.split(":")) for pair in sys.argv[2].split()]
ok = len(got) == len(want) and all(abs(a - c) < 1e-9 and abs(b - d) < 1e-9
                                   for (a, b), (c, d) in zip(got, want))
sys.exit(0 if ok else 1)
PY
}

xdotool key w
wait_value undo 1
scale_keys "0:1 3:1.2" || harness_fail "not baked for 3 s: $(harness_ask project)"

xdotool key ctrl+z
wait_value redo 1
scale_keys "0:1 11:1.2" || harness_fail "undo did not give the 11-s keys back: $(harness_ask project)"
harness_stop
echo "ok"
