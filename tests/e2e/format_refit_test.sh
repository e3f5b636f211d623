#!/usr/bin/env bash
# A landscape project whose screen recording fills the frame, under a camera take shown as a
# bubble: the 9:16 row of the format menu scales the recording to fill the tall frame and puts
# the bubble in its place for that frame.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

harness_xvfb
data="$HARNESS_TMP/kept/data"
mkdir -p "$data"
python3 - "$data" <<'PY'
import json, sys
d = sys.argv[1]

def asset(i, w, h):
    return {"id": i, "kind": "video", "name": i + ".mp4", "duration": 10.0, "hasAudio": False,
            "src": f"{d}/{i}.mp4", "width": w, "height": h}

def track(i, name):
    return {"id": i, "kind": "video", "name": name, "muted": False, "solo": False,
            "locked": False, "hidden": False}

def clip(i, track_id, asset_id):
    return {"type": "media", "id": i, "trackId": track_id, "start": 0.0, "duration": 10.0,
            "assetId": asset_id, "sourceIn": 0.0, "speed": 1.0, "volume": 1.0, "fadeIn": 0.0,
            "fadeOut": 0.0, "audioMuted": False,
            "transform": {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0},
            "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}}

screen = clip("screen", "main", "rec")
screen["fillsFrame"] = True
camera = clip("cam", "upper", "face")
camera["bubble"] = {}
json.dump({
    "schemaVersion": 1, "id": "refit", "name": "Refit",
    "createdAt": "2026-01-01T00:00:00.000Z", "updatedAt": "2026-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
    "assets": {"rec": asset("rec", 1920, 1080), "face": asset("face", 1280, 720)},
    "tracks": [track("upper", "Video 2"), track("main", "Video 1")],
    "clips": {"screen": screen, "cam": camera},
}, open(f"{d}/refit.json", "w"), indent=2)
PY

harness_start BREVEL_DATA_DIR="$data" BREVEL_WINDOW=1440x900
harness_wait_state recents 1
harness_click recent-0
harness_wait_state screen Editor
harness_click format-button
harness_click format-9:16
harness_wait_state aspect Portrait
p="$(harness_ask project)"
python3 - "$p" <<'PY' || harness_fail "refit: $p"
import json, sys
clips = json.loads(sys.argv[1])["clips"]
clips = clips if isinstance(clips, dict) else {c["id"]: c for c in clips}
s = clips["screen"]["transform"]["scale"]
assert abs(s - 3.1605) < 1e-4, f"screen scale {s}"
cam = clips["cam"]["transform"]
assert abs(cam["x"] - 0.75) < 1e-9, f"camera x {cam['x']}"
assert abs(cam["y"] - 0.738125) < 1e-9, f"camera y {cam['y']}"
PY
harness_stop
echo "format refit: ok"
