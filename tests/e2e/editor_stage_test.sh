#!/usr/bin/env bash
# The stage under a real pointer: a 16:9 project written here with a 10-s clip of four colour
# quadrants and a yellow clip after it. The frame has the fitted size and shows the quadrants
# where they belong; a ruler click past the cut turns it yellow; a corner drag scales the clip
# as one undo step and Escape before the release leaves the project as it was; the zoom tool
# adds a focus zoom with a click on the frame; F and Esc switch full-screen preview.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg ffprobe xdotool

media="$HARNESS_TMP/media"
mkdir -p "$media"
# HD pictures without a colour tag are read as BT.709: made and tagged so, they read back true.
bt709="scale=out_color_matrix=bt709:out_range=tv,format=yuv420p"
bt709_tags="-colorspace bt709 -color_primaries bt709 -color_trc bt709"
ffmpeg -loglevel error -y \
  -f lavfi -i "color=red:size=960x540:rate=30:duration=10" \
  -f lavfi -i "color=0x00ff00:size=960x540:rate=30:duration=10" \
  -f lavfi -i "color=blue:size=960x540:rate=30:duration=10" \
  -f lavfi -i "color=white:size=960x540:rate=30:duration=10" \
  -filter_complex "[0][1][2][3]xstack=inputs=4:layout=0_0|w0_0|0_h0|w0_h0,$bt709" \
  $bt709_tags -g 60 "$media/quads.mp4"
ffmpeg -loglevel error -y -f lavfi -i "color=yellow:size=1920x1080:rate=30:duration=5" \
  -vf "$bt709" $bt709_tags "$media/yellow.mp4"

python3 - "$media" <<'PY'
import json, sys
media = sys.argv[1]
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
crop = {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}
def asset(id, name, duration):
    return {"id": id, "kind": "video", "name": name, "duration": duration, "width": 1920,
            "height": 1080, "hasAudio": False, "src": media + "/" + name}
def clip(id, asset, start, duration):
    return {"type": "media", "id": id, "trackId": "video00001", "start": start,
            "duration": duration, "assetId": asset, "sourceIn": 0.0, "speed": 1.0,
            "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0, "audioMuted": False,
            "transform": dict(transform), "crop": dict(crop)}
project = {
    "schemaVersion": 1, "id": "stageproj1", "name": "Stage",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
    "assets": {"a1": asset("a1", "quads.mp4", 10.0), "a2": asset("a2", "yellow.mp4", 5.0)},
    "tracks": [{"id": "video00001", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
    "clips": {"quads00001": clip("quads00001", "a1", 0.0, 10.0),
              "yellow0001": clip("yellow0001", "a2", 10.0, 5.0)},
}
json.dump(project, open(media + "/stage.tavelin", "w"))
PY

harness_xvfb 1600x1000x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x900 -- "$media/stage.tavelin"
wid="$(harness_window)"

# Colours of the screen at the points "x,y ...", one "r g b" line each.
colours_at() {
  local shot="$HARNESS_TMP/shot.png"
  ffmpeg -loglevel error -y -f x11grab -window_id "$wid" -i "$DISPLAY" -frames:v 1 "$shot"
  [ -z "${TAVELIN_SHOT_DIR:-}" ] || cp "$shot" "$TAVELIN_SHOT_DIR/stage-$(date +%s%N).png"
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
near() {  # "r g b" "R G B": within 24 per channel
  python3 - "$1" "$2" <<'PY'
import sys
a, b = [list(map(int, v.split())) for v in sys.argv[1:3]]
sys.exit(0 if all(abs(x - y) <= 24 for x, y in zip(a, b)) else 1)
PY
}

harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 2"

# The playhead to 5 s through the ruler, then the frame shows the quadrants.
read -r _ ty <<<"$(harness_point_of timeline 0 0)"
zoom_and_x0() { python3 -c "import json,sys; s=json.loads(sys.argv[1]); print(s['zoom'], s['timeX0'])" "$(harness_ask state)"; }
harness_wait_expr "s['zoom'] != 28.0"
read -r zoom x0 <<<"$(zoom_and_x0)"
scale="$(harness_get "$(harness_ask map)" scale)"
ruler_x() { python3 -c "print(int(($x0 + $1 * $zoom) * $scale))"; }
xdotool mousemove --window "$wid" --sync "$(ruler_x 5)" $((ty + 12)) click 1
harness_wait_expr "abs(s['playhead'] - 5) < 0.1 and s['pictures'] == 1"

quad() { harness_point_of preview "$1" "$2" | tr ' ' ','; }
q11="$(quad 0.25 0.25)"
q31="$(quad 0.75 0.25)"
q13="$(quad 0.25 0.75)"
q33="$(quad 0.75 0.75)"
q22="$(quad 0.5 0.5)"
python3 - "$(harness_ask map)" "$(harness_ask state)" <<'PY' || harness_fail "the frame is not 16:9 and fitted"
import json, sys
m, s = json.loads(sys.argv[1]), json.loads(sys.argv[2])
x, y, w, h = m["items"]["preview"][4:8]
assert abs(w / h - 16 / 9) < 0.01, (w, h)
assert w > 300, (w, h)
PY
ok=0
for _ in $(seq 100); do
  mapfile -t c < <(colours_at "$q11" "$q31" "$q13" "$q33")
  if near "${c[0]}" "255 0 0" && near "${c[1]}" "0 255 0" && near "${c[2]}" "0 0 255" \
    && near "${c[3]}" "255 255 255"; then ok=1; break; fi
  sleep 0.1
done
[ "$ok" = 1 ] || harness_fail "the quadrants read ${c[*]}"

# Past the cut the frame turns yellow within 2 s.
xdotool mousemove --window "$wid" --sync "$(ruler_x 12)" $((ty + 12)) click 1
yellow=0
for _ in $(seq 20); do
  if near "$(colours_at "$q22")" "255 255 0"; then yellow=1; break; fi
  sleep 0.1
done
[ "$yellow" = 1 ] || harness_fail "the frame did not turn yellow: $(colours_at "$q22")"

# Back to the quadrants, select the clip from the frame and see its handles.
xdotool mousemove --window "$wid" --sync "$(ruler_x 5)" $((ty + 12)) click 1
harness_wait_expr "abs(s['playhead'] - 5) < 0.1"
xdotool mousemove --window "$wid" --sync ${q22/,/ } click 1
harness_wait_expr "s['selection'] == 'quads00001' and s['undo'] == 0"
for id in canvas-corner-0 canvas-corner-1 canvas-corner-2 canvas-corner-3 canvas-rotate; do
  harness_point_of "$id" 0.5 0.5 >/dev/null
done

# Escape before the release: the project is the same, byte for byte.
harness_ask project >"$HARNESS_TMP/before.json"
read -r hx hy <<<"$(harness_point_of canvas-corner-3 0.5 0.5)"
xdotool mousemove --window "$wid" --sync "$hx" "$hy" mousedown 1
for step in 10 20 30; do xdotool mousemove --window "$wid" --sync $((hx - step)) $((hy - step)); done
xdotool key --window "$wid" Escape
xdotool mouseup 1
sleep 0.3
harness_ask project >"$HARNESS_TMP/escaped.json"
cmp -s "$HARNESS_TMP/before.json" "$HARNESS_TMP/escaped.json" \
  || harness_fail "Escape left the project changed"
harness_wait_expr "s['undo'] == 0"

# The corner dragged outward, past the frame, grows the clip: one undo step.
xdotool mousemove --window "$wid" --sync "$hx" "$hy" mousedown 1
for step in 5 10 15 20 25; do xdotool mousemove --window "$wid" --sync $((hx + step)) $((hy + step / 2)); done
xdotool mouseup 1
harness_wait_expr "s['undo'] == 1"
python3 - "$(harness_ask project)" <<'PY' || harness_fail "the corner drag did not grow the clip"
import json, sys
p = json.loads(sys.argv[1])
clips = p["clips"] if isinstance(p["clips"], dict) else {c["id"]: c for c in p["clips"]}
assert clips["quads00001"]["transform"]["scale"] > 1.02, clips["quads00001"]["transform"]
PY

# The zoom tool: "Zoom", "Zoom here", a click on the frame; a 2-s focus zoom at the playhead.
harness_click ctx-zoom
harness_click zoom-here
harness_wait_expr "s['zoomBoxArmed'] == True"
read -r px py <<<"$(harness_point_of preview 0.5 0.5)"
xdotool mousemove --window "$wid" --sync "$px" "$py" click 1
harness_wait_expr "s['undo'] == 2 and s['zoomBoxArmed'] == False"
python3 - "$(harness_ask project)" <<'PY' || harness_fail "no 2-s focus zoom at the playhead"
import json, sys
p = json.loads(sys.argv[1])
clips = p["clips"] if isinstance(p["clips"], dict) else {c["id"]: c for c in p["clips"]}
z = clips["quads00001"]["focusZooms"]
assert len(z) == 1 and abs(z[0]["start"] - 5) < 0.05 and abs(z[0]["end"] - z[0]["start"] - 2) < 1e-6, z
PY

# F shows the play controls in this short window; Esc takes them away again.
python3 - "$(harness_ask map)" <<'PY' || harness_fail "a short window shows the stage's play controls"
import json, sys
assert "to-start" not in json.loads(sys.argv[1])["items"]
PY
harness_press 5 5 f
harness_wait_expr "s['bigPreview'] == True"
harness_point_of to-start 0.5 0.5 >/dev/null
harness_point_of play 0.5 0.5 >/dev/null
harness_press 6 6 Escape
harness_wait_expr "s['bigPreview'] == False"
harness_stop
echo "ok"
