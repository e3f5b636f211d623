#!/usr/bin/env bash
# The stage as a user watches it, in a tall window: a caption in the "Spoken word yellow" look
# over a black video colours the word being spoken on the stage where the export colours it
# (the yellow pixels of a screenshot and of the exported frame at the same time lie at the
# same place of the frame), and the play controls under the frame carry the sound level meter
# while the video plays.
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
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=8" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$media/black.mp4"

python3 - "$media" <<'PY'
import json, sys
media = sys.argv[1]
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
def track(id, kind, name):
    return {"id": id, "kind": kind, "name": name, "muted": False, "solo": False,
            "locked": False, "hidden": False}
# The caption look "Spoken word yellow", larger, without its outline so only the letters count.
style = {"font": "anton", "size": 0.12, "color": "#ffffff", "highlight": "#ffd400",
         "outline": False, "shadow": False, "uppercase": True}
project = {
    "schemaVersion": 1, "id": "spokenword", "name": "Spoken word",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
    "assets": {"a1": {"id": "a1", "kind": "video", "name": "black.mp4", "duration": 8.0,
                      "width": 1920, "height": 1080, "hasAudio": True,
                      "src": media + "/black.mp4"}},
    "tracks": [track("text00001", "text", "Captions"), track("video00001", "video", "Video 1")],
    "clips": {
        "video00001c": {"type": "media", "id": "video00001c", "trackId": "video00001",
                        "start": 0.0, "duration": 8.0, "assetId": "a1", "sourceIn": 0.0,
                        "speed": 1.0, "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0,
                        "audioMuted": False, "transform": transform,
                        "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}},
        "caption001": {"type": "caption", "id": "caption001", "trackId": "text00001",
                       "start": 0.0, "duration": 8.0, "preset": "Spoken word yellow",
                       "style": style, "highlightColor": "", "transform": transform,
                       "words": [{"text": "left", "start": 0.0, "end": 3.9},
                                 {"text": "right", "start": 4.0, "end": 7.9}]},
    },
}
json.dump(project, open(media + "/spoken.tavelin", "w"))
PY

# Where the yellow of the spoken word lies in an RGB picture, within the frame's box
# (x y w h of the picture's pixels): "COUNT CX CY" with the centre as fractions of the frame.
yellow_centre() {  # RGB WIDTH X Y W H
  python3 - "$@" <<'PY'
import sys
data, width = open(sys.argv[1], "rb").read(), int(sys.argv[2])
x0, y0, w, h = (int(float(v)) for v in sys.argv[3:7])
n = sx = sy = 0
for y in range(y0, y0 + h, 2):
    row = y * width
    for x in range(x0, x0 + w, 2):
        i = (row + x) * 3
        r, g, b = data[i], data[i + 1], data[i + 2]
        if r > 200 and 170 < g < 235 and b < 90:
            n += 1
            sx += (x - x0) / w
            sy += (y - y0) / h
print(n, sx / n if n else -1, sy / n if n else -1)
PY
}

harness_xvfb 1600x1300x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x1150 -- "$media/spoken.tavelin"
wid="$(harness_window)"
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 1"

# The stage at 1 s: "LEFT" is spoken and yellow, "RIGHT" is not.
editor_seek "$wid" 1
read -r fx fy <<<"$(harness_point_of preview 0 0)"
read -r gx gy <<<"$(harness_point_of preview 1 1)"
stage_yellow=""
for _ in $(seq 50); do
  ffmpeg -loglevel error -y -f x11grab -window_id "$wid" -i "$DISPLAY" -frames:v 1 \
    "$HARNESS_TMP/stage.png"
  ffmpeg -loglevel error -y -i "$HARNESS_TMP/stage.png" -f rawvideo -pix_fmt rgb24 \
    "$HARNESS_TMP/stage.rgb"
  width="$(ffprobe -v error -select_streams v:0 -show_entries stream=width -of csv=p=0 \
    "$HARNESS_TMP/stage.png")"
  stage_yellow="$(yellow_centre "$HARNESS_TMP/stage.rgb" "$width" "$fx" "$fy" \
    $((gx - fx)) $((gy - fy)))"
  read -r n _ _ <<<"$stage_yellow"
  [ "$n" -gt 50 ] && break
  sleep 0.2
done
[ -z "${TAVELIN_SHOT_DIR:-}" ] || cp "$HARNESS_TMP/stage.png" "$TAVELIN_SHOT_DIR/spoken-word-stage.png"
read -r n sx sy <<<"$stage_yellow"
[ "$n" -gt 50 ] || harness_fail "the stage shows no yellow spoken word ($stage_yellow)"

"$export_project" "$media/spoken.tavelin" "$media/spoken.mp4" 2>"$media/export.err" ||
  harness_fail "export failed: $(cat "$media/export.err")"
ffmpeg -loglevel error -y -ss 1 -i "$media/spoken.mp4" -frames:v 1 -f rawvideo -pix_fmt rgb24 \
  "$media/frame.rgb"
[ -z "${TAVELIN_SHOT_DIR:-}" ] ||
  ffmpeg -loglevel error -y -ss 1 -i "$media/spoken.mp4" -frames:v 1 "$TAVELIN_SHOT_DIR/spoken-word-export.png"
read -r en ex ey <<<"$(yellow_centre "$media/frame.rgb" 1920 0 0 1920 1080)"
[ "$en" -gt 50 ] || harness_fail "the exported frame shows no yellow spoken word"
python3 -c 'import sys; a = list(map(float, sys.argv[1:])); sys.exit(not (a[0] < 0.5 and abs(a[0] - a[2]) < 0.04 and abs(a[1] - a[3]) < 0.04))' \
  "$sx" "$sy" "$ex" "$ey" ||
  harness_fail "the stage colours the word at ($sx, $sy) of the frame, the export at ($ex, $ey)"

# Playing, the stage's controls show the sound level beside the time, under the frame.
harness_click play
harness_wait_state playing true
python3 - "$(harness_ask map)" <<'PY' || harness_fail "no level meter under the frame: $(harness_ask map)"
import json, sys
items = json.loads(sys.argv[1])["items"]
meter, frame, play = items["level-meter"], items["preview"], items["play"]
# Visible boxes: x, y, w, h.
assert meter[2] > 0 and meter[3] > 0, meter
assert meter[1] > frame[1] + frame[3] - 1, (meter, frame)
assert abs((meter[1] + meter[3] / 2) - (play[1] + play[3] / 2)) < 24, (meter, play)
PY
harness_shot spoken-word-playing
harness_click play
harness_wait_state playing false
harness_stop
echo ok
