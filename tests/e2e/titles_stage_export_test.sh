#!/usr/bin/env bash
# Titles, a caption and graphics drawn by the program's own text engine, on the stage and in
# the export: a 9:16 project made here over 3 s of black, with a red-boxed "Hola", a Devanagari
# and emoji title, a caption with a bleeped word, a blue rect and a dashed arrow. At 1 s the
# stage shows the red box and the blue rect where they belong, and the exported frame at 1 s
# has the box as tall as the engine's rule says and the caption's box and the rect at the same
# places. The probe, on the same code, reads the layers: the bleeped word is masked.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg ffprobe xdotool
export_project="$HARNESS_BIN/../bench/export_project"
probe="$HARNESS_BIN/tavelin_text_probe"
[ -x "$export_project" ] || harness_fail "missing $export_project"
[ -x "$probe" ] || harness_fail "missing $probe"
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "color=black:size=1080x1920:rate=30:duration=3" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p "$media/black.mp4"

python3 - "$media" <<'PY'
import json, sys
media = sys.argv[1]
def transform(x, y):
    return {"x": x, "y": y, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
def text(id, words, x, y, style):
    return {"type": "text", "id": id, "trackId": "text00001", "start": 0.0, "duration": 3.0,
            "text": words, "style": style, "transform": transform(x, y)}
caption = {"type": "caption", "id": "cap0000001", "trackId": "text00002", "start": 0.0,
           "duration": 3.0, "preset": "", "highlightColor": "#ffe000",
           "style": {"background": "#00aa00"}, "transform": transform(0.5, 0.8),
           "words": [{"text": "well", "start": 0.0, "end": 0.4},
                     {"text": "damn", "start": 0.5, "end": 0.9},
                     {"text": "right", "start": 1.0, "end": 1.4}]}
bleep = {"type": "bleep", "id": "bleep00001", "trackId": "audio00001", "start": 0.5,
         "duration": 0.4, "sound": "tone", "mute": "main"}
project = {
    "schemaVersion": 1, "id": "titlesproj", "name": "Titles",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "9:16", "fps": 30, "background": "#000000"},
    "assets": {"a1": {"id": "a1", "kind": "video", "name": "black.mp4", "duration": 3.0,
                      "width": 1080, "height": 1920, "hasAudio": False,
                      "src": media + "/black.mp4"}},
    "tracks": [
        {"id": "text00001", "kind": "text", "name": "Text", "muted": False, "solo": False,
         "locked": False, "hidden": False},
        {"id": "text00002", "kind": "text", "name": "Captions", "muted": False, "solo": False,
         "locked": False, "hidden": False},
        {"id": "video00001", "kind": "video", "name": "Video 1", "muted": False, "solo": False,
         "locked": False, "hidden": False},
        {"id": "audio00001", "kind": "audio", "name": "Audio 1", "muted": False, "solo": False,
         "locked": False, "hidden": False}],
    "clips": {
        "video00001c": {"type": "media", "id": "video00001c", "trackId": "video00001",
                        "start": 0.0, "duration": 3.0, "assetId": "a1", "sourceIn": 0.0,
                        "speed": 1.0, "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0,
                        "audioMuted": False, "transform": transform(0.5, 0.5),
                        "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}},
        "hola000001": text("hola000001", "Hola", 0.5, 0.3,
                           {"background": "#ff0000", "outline": False}),
        "namaste001": text("namaste001", "नमस्ते 👋", 0.5, 0.6, {}),
        "rect000001": text("rect000001", "", 0.5, 0.45,
                           {"graphic": {"kind": "rect", "fill": "#3b9cff"}}),
        "arrow00001": text("arrow00001", "", 0.2, 0.9,
                           {"graphic": {"kind": "line", "dx": 0.6, "dy": 0, "stroke": "#ffffff",
                                        "dashed": True, "headEnd": True}}),
        "cap0000001": caption,
        "bleep00001": bleep,
    },
}
json.dump(project, open(media + "/titles.tavelin", "w"), ensure_ascii=False)
PY

# The probe lists the layers at 1 s, bottom track first; the caption's bleeped word is masked.
"$probe" layers "$media/titles.tavelin" 1 >"$media/layers.txt" 2>"$media/layers.err" ||
  harness_fail "probe layers: $(cat "$media/layers.err")"
python3 - "$media/layers.txt" <<'PY' || harness_fail "layers: $(cat "$media/layers.txt")"
import json, sys
layers = [json.loads(l) for l in open(sys.argv[1])]
ids = [l["clipId"] for l in layers]
assert ids[0] == "cap0000001", ids
cap = layers[0]
assert cap["text"].startswith("WELL ") and "DAMN" not in cap["text"], cap["text"]
assert cap["activeWord"] == 2, cap
assert set(ids[1:]) == {"hola000001", "namaste001", "rect000001", "arrow00001"}, ids
PY
"$probe" layers "$media/nothing.tavelin" 1 2>/dev/null && harness_fail "an unreadable project read"

harness_xvfb 1600x1000x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x900 -- "$media/titles.tavelin"
wid="$(harness_window)"

editor_seek "$wid" 1

shot="$HARNESS_TMP/shot.png"
colours_at() {  # "x,y ..." -> one "r g b" line each
  ffmpeg -loglevel error -y -i "$shot" -f rawvideo -pix_fmt rgb24 "$HARNESS_TMP/shot.rgb"
  local width
  width="$(ffprobe -v error -select_streams v:0 -show_entries stream=width -of csv=p=0 "$shot")"
  python3 - "$HARNESS_TMP/shot.rgb" "$width" "$@" <<'PY'
import sys
data, width = open(sys.argv[1], "rb").read(), int(sys.argv[2])
for p in sys.argv[3:]:
    x, y = map(int, p.split(","))
    i = (y * width + x) * 3
    print(*data[i:i + 3])
PY
}
near() {  # "r g b" "R G B" tolerance
  python3 - "$1" "$2" "$3" <<'PY'
import sys
a, b = [list(map(int, v.split())) for v in sys.argv[1:3]]
sys.exit(0 if all(abs(x - y) <= int(sys.argv[3]) for x, y in zip(a, b)) else 1)
PY
}
# Inside the red box above the letters: 0.55 P0 over the title's middle (P0 = 0.045 H).
red_at="$(harness_point_of preview 0.5 0.2752 | tr ' ' ',')"
rect_at="$(harness_point_of preview 0.5 0.45 | tr ' ' ',')"
ok=""
for _ in $(seq 1 50); do
  ffmpeg -loglevel error -y -f x11grab -window_id "$wid" -i "$DISPLAY" -frames:v 1 "$shot"
  mapfile -t got < <(colours_at "$red_at" "$rect_at")
  if near "${got[0]}" "255 0 0" 12 && near "${got[1]}" "59 156 255" 12; then ok=1; break; fi
  sleep 0.2
done
[ -z "${TAVELIN_SHOT_DIR:-}" ] || cp "$shot" "$TAVELIN_SHOT_DIR/titles-stage.png"
[ -n "$ok" ] || harness_fail "the stage shows ${got[0]} at the red box and ${got[1]} at the rect"

# The export draws the same: the red box is 1.39 × P0 tall along column 540 (P0 = 86.4 px),
# and the caption's box and the rect lie where the stage has them.
"$export_project" "$media/titles.tavelin" "$media/titles.mp4" 2>"$media/export.err" ||
  harness_fail "export failed: $(cat "$media/export.err")"
ffmpeg -loglevel error -y -ss 1 -i "$media/titles.mp4" -frames:v 1 -f rawvideo -pix_fmt rgb24 \
  "$media/frame.rgb"
[ -z "${TAVELIN_SHOT_DIR:-}" ] ||
  ffmpeg -loglevel error -y -ss 1 -i "$media/titles.mp4" -frames:v 1 "$TAVELIN_SHOT_DIR/titles-export.png"
python3 - "$media/frame.rgb" <<'PY' || harness_fail "the exported frame is not as the stage"
import sys
W, H = 1080, 1920
data = open(sys.argv[1], "rb").read()
def px(x, y):
    i = (y * W + x) * 3
    return data[i:i + 3]
def near(p, want, tol):
    return all(abs(a - b) <= tol for a, b in zip(p, want))
# Rows of column 540 around y 0.3 that are red.
red = [y for y in range(int(0.2 * H), int(0.4 * H)) if near(px(540, y), (255, 0, 0), 60)]
height = red[-1] - red[0] + 1 if red else 0
assert abs(height - 1.39 * 86.4) <= 4, height
assert near(px(540, int(0.45 * H)), (59, 156, 255), 20), px(540, int(0.45 * H))
# The caption's green box around y 0.8, left of its words.
greens = [y for y in range(int(0.7 * H), int(0.9 * H)) if near(px(540, y), (0, 170, 0), 50)]
assert greens, "no caption box"
PY
