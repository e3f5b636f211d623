#!/usr/bin/env bash
# A cycle diagram on paper with a blue rect and a dashed arrow in front of it, on the stage and
# in the export: at 4 s the stage shows the first box's yellow and the rect's blue where they
# belong; at 0.5 s only the paper and the first box (still coming in) show. The exported frame
# at 4 s has the same colours at the same places.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg ffprobe xdotool
export_project="$HARNESS_BIN/../bench/export_project"
[ -x "$export_project" ] || harness_fail "missing $export_project"
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "color=black:size=1920x1080:rate=30:duration=8" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p "$media/black.mp4"

python3 - "$media" <<'PY'
import json, sys
media = sys.argv[1]
def transform(x, y):
    return {"x": x, "y": y, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
def graphic(id, track, start, x, y, style):
    return {"type": "text", "id": id, "trackId": track, "start": start, "duration": 8.0 - start,
            "text": "", "style": style, "transform": transform(x, y)}
def track(id, kind, name):
    return {"id": id, "kind": kind, "name": name, "muted": False, "solo": False,
            "locked": False, "hidden": False}
project = {
    "schemaVersion": 1, "id": "cycleproj", "name": "Cycle",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
    "assets": {"a1": {"id": "a1", "kind": "video", "name": "black.mp4", "duration": 8.0,
                      "width": 1920, "height": 1080, "hasAudio": False,
                      "src": media + "/black.mp4"}},
    # The graphics' track is listed first: it is drawn in front of the diagram's.
    "tracks": [track("text00001", "text", "Graphics"), track("text00002", "text", "Diagram"),
               track("video00001", "video", "Video 1")],
    "clips": {
        "video00001c": {"type": "media", "id": "video00001c", "trackId": "video00001",
                        "start": 0.0, "duration": 8.0, "assetId": "a1", "sourceIn": 0.0,
                        "speed": 1.0, "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0,
                        "audioMuted": False, "transform": transform(0.5, 0.5),
                        "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}},
        "diagram001": graphic("diagram001", "text00002", 0.0, 0.5, 0.5,
                              {"diagram": {"kind": "cycle",
                                           "texts": ["Idea", "Make", "Share", "Learn"],
                                           "labels": [], "palette": 0, "paper": True}}),
        "rect000001": graphic("rect000001", "text00001", 2.0, 0.5, 0.5,
                              {"graphic": {"kind": "rect", "fill": "#3b9cff"}}),
        "arrow00001": graphic("arrow00001", "text00001", 2.0, 0.2, 0.9,
                              {"graphic": {"kind": "line", "dx": 0.6, "dy": 0,
                                           "stroke": "#ffffff", "dashed": True,
                                           "headEnd": True}}),
    },
}
json.dump(project, open(media + "/cycle.tavelin", "w"))
PY

harness_xvfb 1600x1000x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x900 -- "$media/cycle.tavelin"
wid="$(harness_window)"

# Each "r g b" against a Python condition on r, g and b.
all_hold() {  # "r g b" CONDITION ...
  python3 - "$@" <<'PY'
import sys
args = sys.argv[1:]
for got, cond in zip(args[0::2], args[1::2]):
    r, g, b = map(int, got.split())
    if not eval(cond):
        sys.exit(1)
PY
}
yellow='abs(r - 0xF2) <= 12 and abs(g - 0xC9) <= 12 and abs(b - 0x33) <= 12'
blue='abs(r - 0x3B) <= 12 and abs(g - 0x9C) <= 12 and abs(b - 0xFF) <= 12'
# The paper is a warm light grey: nothing blue or dark drawn over it.
paper='r > 190 and g > 190 and b > 170 and b < r'
# The first box still coming in: yellow over the paper, its blue channel well below the paper's.
fading_yellow='r > 200 and g > 170 and b < 150'

# Inside the first box beside its word, and the rect's centre.
box_at="$(harness_point_of preview 0.55 0.245 | tr ' ' ',')"
rect_at="$(harness_point_of preview 0.5 0.5 | tr ' ' ',')"
stage_until() {  # NAME CONDITION_AT_BOX CONDITION_AT_RECT
  local got=()
  for _ in $(seq 1 50); do
    mapfile -t got < <(editor_colours_at "$wid" "$1" "$box_at" "$rect_at")
    all_hold "${got[0]}" "$2" "${got[1]}" "$3" && return 0
    sleep 0.2
  done
  harness_fail "$1: the stage shows ${got[0]} at the first box and ${got[1]} at the rect"
}
editor_seek "$wid" 4
stage_until infographic-stage-4s "$yellow" "$blue"
editor_seek "$wid" 0.5
stage_until infographic-stage-0.5s "$fading_yellow" "$paper"

# The export draws the same at 4 s.
"$export_project" "$media/cycle.tavelin" "$media/cycle.mp4" 2>"$media/export.err" ||
  harness_fail "export failed: $(cat "$media/export.err")"
ffmpeg -loglevel error -y -ss 4 -i "$media/cycle.mp4" -frames:v 1 -f rawvideo -pix_fmt rgb24 \
  "$media/frame.rgb"
[ -z "${TAVELIN_SHOT_DIR:-}" ] ||
  ffmpeg -loglevel error -y -ss 4 -i "$media/cycle.mp4" -frames:v 1 "$TAVELIN_SHOT_DIR/infographic-export-4s.png"
python3 - "$media/frame.rgb" "$yellow" "$blue" <<'PY' || harness_fail "the exported frame is not as the stage"
import sys
W, H = 1920, 1080
data = open(sys.argv[1], "rb").read()
def px(fx, fy):
    i = (int(fy * H) * W + int(fx * W)) * 3
    return tuple(data[i:i + 3])
for (fx, fy), cond in (((0.55, 0.245), sys.argv[2]), ((0.5, 0.5), sys.argv[3])):
    r, g, b = px(fx, fy)
    assert eval(cond), (fx, fy, (r, g, b))
PY
harness_stop
echo ok
