#!/usr/bin/env bash
# A landscape project: a blue picture on the main track under a red camera take shown as a
# camera bubble in its default place. The composed frame is red at the bubble's centre and blue
# beside it, inside the take's square but outside its circle; without the bubble key the same
# clip covers that place in red.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
command -v ffmpeg >/dev/null || harness_fail "missing ffmpeg"
compose="$HARNESS_BIN/../bench/compose_frame"
[ -x "$compose" ] || harness_fail "missing $compose"

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "color=blue:size=1920x1080:rate=30:duration=2" \
  -pix_fmt yuv420p "$media/blue.mp4"
ffmpeg -loglevel error -y -f lavfi -i "color=red:size=1280x720:rate=30:duration=2" \
  -pix_fmt yuv420p "$media/red.mp4"

python3 - "$media" <<'PY'
import json, sys
d = sys.argv[1]

def asset(i, w, h):
    return {"id": i, "kind": "video", "name": i + ".mp4", "duration": 2.0, "hasAudio": False,
            "src": f"{d}/{i}.mp4", "width": w, "height": h}

def track(i, name):
    return {"id": i, "kind": "video", "name": name, "muted": False, "solo": False,
            "locked": False, "hidden": False}

def clip(i, track_id, asset_id, transform, crop):
    return {"type": "media", "id": i, "trackId": track_id, "start": 0.0, "duration": 2.0,
            "assetId": asset_id, "sourceIn": 0.0, "speed": 1.0, "volume": 1.0, "fadeIn": 0.0,
            "fadeOut": 0.0, "audioMuted": False, "transform": transform, "crop": crop}

full = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
no_crop = {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}
# Where the bubble's default place puts a 1280x720 take on a 1920x1080 frame: the centred
# 720x720 square, size M bottom-right.
placed = {"x": 1 - 0.0225 - 0.22 * 1080 / 2 / 1920, "y": 1 - 0.04 - 0.11, "scale": 0.22 / 0.86,
          "rotation": 0.0, "opacity": 1.0}
square = {"top": 0.0, "right": 0.21875, "bottom": 0.0, "left": 0.21875}
camera = clip("cam", "upper", "red", placed, square)
camera["bubble"] = {}
project = {
    "schemaVersion": 1, "id": "bubbletest", "name": "Bubble",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
    "assets": {"blue": asset("blue", 1920, 1080), "red": asset("red", 1280, 720)},
    "tracks": [track("upper", "Video 2"), track("main", "Video 1")],
    "clips": {"screen": clip("screen", "main", "blue", full, no_crop), "cam": camera},
}
json.dump(project, open(d + "/bubble.json", "w"))
del camera["bubble"]
json.dump(project, open(d + "/square.json", "w"))
PY

for name in bubble square; do
  "$compose" "$media/$name.json" 1.0 "$media/$name.png" || harness_fail "compose_frame failed"
  ffmpeg -loglevel error -y -i "$media/$name.png" -f rawvideo -pix_fmt rgb24 "$media/$name.rgb"
done
python3 - "$media" <<'PY'
import sys
d = sys.argv[1]

def pixel(name, x, y):
    data = open(f"{d}/{name}.rgb", "rb").read()
    assert len(data) == 1920 * 1080 * 3, len(data)
    i = (y * 1920 + x) * 3
    return tuple(data[i:i + 3])

def near(got, want):
    return all(abs(g - w) <= 24 for g, w in zip(got, want))

red, blue = (255, 0, 0), (0, 0, 255)
checks = [("bubble", 1758, 918, red, "the bubble's centre"),
          ("bubble", 1628, 788, blue, "beside the bubble, inside the take's square"),
          ("bubble", 400, 300, blue, "the screen away from the bubble"),
          ("square", 1628, 788, red, "the take's square without the bubble")]
for name, x, y, want, what in checks:
    got = pixel(name, x, y)
    assert near(got, want), f"{what} at ({x}, {y}) in {name}: {got}, wanted {want}"
PY
echo "ok"
