#!/usr/bin/env bash
# Editing the picture with a real pointer, on a 16:9 project written here: at 12 s a
# 1920 x 1080 clip fills the frame. A press and drag moves it as one undo step and snaps it
# back onto the middle; Escape before the release leaves the project as it was and keeps the
# selection; the rotation handle turns it onto a quarter turn; a corner scales it; a press
# while playing stops the playback; a copied look says how to paste it in words; a caption
# over an empty frame shows white text on black.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg xdotool

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=10" \
  -pix_fmt yuv420p "$media/first.mp4"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=10" \
  -vf hflip -pix_fmt yuv420p "$media/second.mp4"

python3 - "$media" <<'PY'
import json, sys
media = sys.argv[1]
def asset(id, name):
    return {"id": id, "kind": "video", "name": name, "duration": 10.0, "width": 1920,
            "height": 1080, "hasAudio": False, "src": media + "/" + name}
def clip(id, asset, start):
    return {"type": "media", "id": id, "trackId": "video00001", "start": start,
            "duration": 10.0, "assetId": asset, "sourceIn": 0.0, "speed": 1.0,
            "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0, "audioMuted": False,
            "transform": {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0},
            "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}}
project = {
    "schemaVersion": 1, "id": "pointer0001", "name": "Pointer",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
    "assets": {"a1": asset("a1", "first.mp4"), "a2": asset("a2", "second.mp4")},
    "tracks": [{"id": "text000001", "kind": "text", "name": "Text", "muted": False,
                "solo": False, "locked": False, "hidden": False},
               {"id": "video00001", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
    "clips": {"first00001": clip("first00001", "a1", 0.0),
              "second0001": clip("second0001", "a2", 10.0),
              # After the video ends, over nothing but the black background.
              "caption001": {"type": "caption", "id": "caption001", "trackId": "text000001",
                             "start": 21.0, "duration": 4.0, "preset": "", "style": {},
                             "highlightColor": "#ffffff",
                             "words": [{"text": "WHITE", "start": 0.0, "end": 4.0}],
                             "transform": {"x": 0.5, "y": 0.68, "scale": 1.0, "rotation": 0.0,
                                           "opacity": 1.0}}},
}
json.dump(project, open(media + "/pointer.tavelin", "w"))
PY

# Room on the screen around the window for a corner dragged past its edge.
harness_xvfb 2560x1600x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x960 -- "$media/pointer.tavelin"
wid="$(harness_window)"
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 2"

# The playhead to a time through the ruler.
read -r tx ty <<<"$(harness_point_of timeline 0 0)"
harness_wait_expr "s['zoom'] != 28.0"
read -r zoom x0 <<<"$(python3 -c "import json,sys; s=json.loads(sys.argv[1]); print(s['zoom'], s['timeX0'])" "$(harness_ask state)")"
scale="$(harness_get "$(harness_ask map)" scale)"
seek() {
  xdotool mousemove --window "$wid" --sync "$(python3 -c "print(int(($x0 + $1 * $zoom) * $scale))")" \
    $((ty + 12)) click 1
  harness_wait_expr "abs(s['playhead'] - $1) < 0.1"
}
seek 12

# The frame's inside: its centre and width in screen pixels.
read -r cx cy <<<"$(harness_point_of preview 0.5 0.5)"
W="$(python3 -c "import json,sys; m=json.loads(sys.argv[1]); print(m['items']['preview'][2] * m['scale'])" "$(harness_ask map)")"
transform() {  # the second clip's transform as JSON
  python3 -c "
import json, sys
p = json.loads(sys.argv[1])
clips = p['clips'] if isinstance(p['clips'], dict) else {c['id']: c for c in p['clips']}
print(json.dumps(clips['second0001']['transform']))" "$(harness_ask project)"
}
drag() {  # X0 Y0 then X Y pairs; the button goes up at the last point
  local x="$1" y="$2"
  shift 2
  xdotool mousemove --window "$wid" --sync "$x" "$y" mousedown 1
  while [ $# -gt 1 ]; do
    xdotool mousemove --window "$wid" --sync "$1" "$2"
    shift 2
  done
}

# 100 px right: x moves by 100 / W, one undo step, the clip selected.
drag "$cx" "$cy" $((cx + 20)) "$cy" $((cx + 60)) "$cy" $((cx + 100)) "$cy"
xdotool mouseup 1
harness_wait_expr "s['undo'] == 1 and s['selection'] == 'second0001'"
python3 - "$(transform)" "$W" <<'PY' || harness_fail "the move did not follow the pointer"
import json, sys
t, W = json.loads(sys.argv[1]), float(sys.argv[2])
assert abs(t["x"] - (0.5 + 100 / W)) < 1.5 / W, (t, W)
PY
# 97 px back is 3 px from the middle: exactly 0.5 again.
drag $((cx + 100)) "$cy" $((cx + 60)) "$cy" $((cx + 3)) "$cy"
xdotool mouseup 1
harness_wait_expr "s['undo'] == 2"
python3 - "$(transform)" <<'PY' || harness_fail "the clip did not snap onto the middle"
import json, sys
assert json.loads(sys.argv[1])["x"] == 0.5, sys.argv[1]
PY

# Escape before the release: the project byte for byte, the undo count and the selection kept.
# Taken once the last edit is saved, whose save stamps "updatedAt".
harness_wait_expr "s['saved']"
harness_ask project >"$HARNESS_TMP/before.json"
drag "$cx" "$cy" $((cx + 25)) "$cy" $((cx + 50)) "$cy"
xdotool key --window "$wid" Escape
xdotool mouseup 1
harness_wait_expr "s['undo'] == 2 and s['selection'] == 'second0001'"
harness_ask project >"$HARNESS_TMP/escaped.json"
cmp -s "$HARNESS_TMP/before.json" "$HARNESS_TMP/escaped.json" \
  || harness_fail "Escape left the project changed"
# A 2 px wobble is a click, not a drag.
drag "$cx" "$cy" $((cx + 2)) $((cy + 2))
xdotool mouseup 1
harness_ask project >"$HARNESS_TMP/wobbled.json"
cmp -s "$HARNESS_TMP/before.json" "$HARNESS_TMP/wobbled.json" \
  || harness_fail "a 2 px wobble changed the project"
harness_press 5 5 Escape
harness_wait_expr "s['selection'] is None and s['undo'] == 2"

# The rotation handle turned 88 degrees around the centre lands on 90.
xdotool mousemove --window "$wid" --sync "$cx" "$cy" click 1
harness_wait_expr "s['selection'] == 'second0001'"
read -r rx ry <<<"$(harness_point_of canvas-rotate 0.5 0.5)"
mapfile -t path < <(python3 - "$cx" "$cy" "$rx" "$ry" <<'PY'
import math, sys
cx, cy, rx, ry = map(float, sys.argv[1:5])
r = math.hypot(rx - cx, ry - cy)
for deg in (10, 30, 50, 70, 88):
    a = math.radians(deg)
    print(round(cx + r * math.sin(a)), round(cy - r * math.cos(a)))
PY
)
drag "$rx" "$ry" ${path[*]}
xdotool mouseup 1
harness_wait_expr "s['undo'] == 3"
python3 - "$(transform)" <<'PY' || harness_fail "the turn did not land on 90"
import json, sys
assert json.loads(sys.argv[1])["rotation"] == 90, sys.argv[1]
PY

# The bottom-right corner taken to 1.5 times its distance from the centre: scale 1.5.
read -r hx hy <<<"$(harness_point_of canvas-corner-3 0.5 0.5)"
mapfile -t path < <(python3 - "$cx" "$cy" "$hx" "$hy" <<'PY'
import sys
cx, cy, hx, hy = map(float, sys.argv[1:5])
for k in (1.1, 1.3, 1.5):
    print(round(cx + (hx - cx) * k), round(cy + (hy - cy) * k))
PY
)
drag "$hx" "$hy" ${path[*]}
xdotool mouseup 1
harness_wait_expr "s['undo'] == 4"
python3 - "$(transform)" <<'PY' || harness_fail "the corner did not scale the clip by 1.5"
import json, sys
t = json.loads(sys.argv[1])
assert abs(t["scale"] - 1.5) < 0.01, t
PY

# A press on the stage while playing stops the playback.
harness_press 5 5 space
harness_wait_expr "s['playing'] == True"
xdotool mousemove --window "$wid" --sync "$cx" "$cy" click 1
harness_wait_expr "s['playing'] == False"

# The look of the selected clip copied: the notice names the keys in words.
xdotool mousemove --window "$wid" --sync "$cx" "$cy" click 1
harness_wait_expr "s['selection'] == 'second0001'"
harness_press 5 5 alt+ctrl+c
harness_wait_expr "s['notice'] == 'Look copied. Select clips and press Alt+Ctrl+V to paste it.'"

# The caption over the empty frame: near-white where its words are, black above it.
seek 22
map="$(harness_ask map)"
shot="$HARNESS_TMP/caption.png"
caption_ok=""
for _ in $(seq 50); do
  ffmpeg -loglevel error -y -f x11grab -window_id "$wid" -i "$DISPLAY" -frames:v 1 "$shot"
  ffmpeg -loglevel error -y -i "$shot" -f rawvideo -pix_fmt rgb24 "$HARNESS_TMP/caption.rgb"
  width="$(ffprobe -v error -select_streams v:0 -show_entries stream=width -of csv=p=0 "$shot")"
  if python3 - "$HARNESS_TMP/caption.rgb" "$width" "$map" <<'PY'
import json, sys
data, width = open(sys.argv[1], "rb").read(), int(sys.argv[2])
m = json.loads(sys.argv[3])
px, py, pw, ph = (v * m["scale"] for v in m["items"]["preview"][:4])
def at(fx, fy):
    x, y = int(px + pw * fx), int(py + ph * fy)
    i = (y * width + x) * 3
    return data[i:i + 3]
brightest = max(min(at(fx / 200, 0.68)) for fx in range(40, 160))
above = max(max(at(fx / 20, fy / 100)) for fx in range(1, 20) for fy in range(10, 46, 5))
open(sys.argv[1] + ".seen", "w").write(f"{brightest} {above} {px} {py} {pw} {ph} {width}")
sys.exit(0 if brightest >= 220 and above <= 24 else 1)
PY
  then caption_ok=1; break; fi
  sleep 0.1
done
[ -z "${TAVELIN_SHOT_DIR:-}" ] || cp "$shot" "$TAVELIN_SHOT_DIR/caption-$(date +%s%N).png"
[ -n "$caption_ok" ] || harness_fail "the caption did not show white on black in the frame:\
 brightest, darkest above, frame, width: $(cat "$HARNESS_TMP/caption.rgb.seen")"
rm -f "$shot" "$HARNESS_TMP/caption.rgb" "$HARNESS_TMP/caption.rgb.seen"
harness_stop
echo "ok"
