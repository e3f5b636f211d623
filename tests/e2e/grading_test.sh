#!/usr/bin/env bash
# The Colour tab's grading in Advanced mode with a real pointer, on two clips made by ffmpeg
# in a project opened from the command line: Auto colour and Match colour give the second clip curves
# and say so, a wheel and a curve are dragged with the mouse (one undo step each), and each
# scope chip shows its box. TAVELIN_SHOT_DIR, when set, keeps the screenshots of the tab with
# the wheel moved, the curve bent and the waveform on.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/panel_scroll.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need xdotool ffmpeg

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi \
  -i "color=c=0xc08040:s=320x180:r=25:d=3,drawbox=x=0:y=0:w=160:h=180:c=0x603010:t=fill" \
  -pix_fmt yuv420p "$media/warm.mp4"
ffmpeg -loglevel error -y -f lavfi \
  -i "color=c=0x505a78:s=320x180:r=25:d=3,drawbox=x=0:y=0:w=160:h=180:c=0x7a8296:t=fill" \
  -pix_fmt yuv420p "$media/dull.mp4"

harness_xvfb 1600x1300x24

# The second clip's saved settings: python over its open keys `c`, printed.
clip_value() {
  harness_ask project | python3 -c "
import json, sys
p = json.load(sys.stdin)
cs = p['clips'] if isinstance(p['clips'], dict) else {x['id']: x for x in p['clips']}
c = cs['$second']
print($1)"
}

press() {  # ID
  reveal "$1"
  harness_click "$1"
}
# Holds the left button from one point of the element's box to another.
drag() {  # ID FX0 FY0 FX1 FY1
  local wid x0 y0 x1 y1
  reveal "$1"
  wid="$(harness_window)"
  read -r x0 y0 <<<"$(harness_point_of "$1" "$2" "$3")"
  read -r x1 y1 <<<"$(harness_point_of "$1" "$4" "$5")"
  xdotool mousemove --window "$wid" --sync "$x0" "$y0"
  harness_poll map 'all(abs(m["mouse"][i] * m["scale"] - float(a[i])) < 1 for i in (0, 1))' \
    'm["mouse"]' "$x0" "$y0" >/dev/null || harness_fail "the pointer never reached \"$1\""
  xdotool mousedown 1
  xdotool mousemove --window "$wid" --sync "$(( (x0 + x1) / 2 ))" "$(( (y0 + y1) / 2 ))"
  xdotool mousemove --window "$wid" --sync "$x1" "$y1"
  harness_poll map 'all(abs(m["mouse"][i] * m["scale"] - float(a[i])) < 1 for i in (0, 1))' \
    'm["mouse"]' "$x1" "$y1" >/dev/null || harness_fail "the pointer never followed the drag"
  xdotool mouseup 1
}
shot() {  # NAME
  local dir="${TAVELIN_SHOT_DIR:-$HARNESS_TMP}"
  mkdir -p "$dir"
  ffmpeg -loglevel error -y -f x11grab -window_id "$(harness_window)" -i "$DISPLAY" -frames:v 1 \
    "$dir/$1.png"
}

# The warm clip, then the dull one straight after it on the one video track.
python3 - "$media/grading.tavelin" "$media" <<'PY'
import json, sys
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
crop = {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}
def clip(id, start, asset):
    return {"type": "media", "id": id, "trackId": "video00001", "start": start,
            "duration": 3.0, "assetId": asset, "sourceIn": 0.0, "speed": 1.0, "volume": 1.0,
            "fadeIn": 0.0, "fadeOut": 0.0, "audioMuted": True, "transform": transform,
            "crop": crop}
def asset(name):
    return {"id": name, "kind": "video", "name": f"{name}.mp4", "duration": 3.0,
            "hasAudio": False, "width": 320, "height": 180, "src": f"{sys.argv[2]}/{name}.mp4"}
project = {
    "schemaVersion": 1, "id": "grade00001", "name": "Grading",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000", "magnetic": True},
    "assets": {"warm": asset("warm"), "dull": asset("dull")},
    "tracks": [{"id": "video00001", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
    "clips": {"shot000001": clip("shot000001", 0.0, "warm"),
              "shot000002": clip("shot000002", 3.0, "dull")},
    "view": {"playhead": 4.0},
}
json.dump(project, open(sys.argv[1], "w"))
PY

editor_start QT_QPA_PLATFORM=xcb BREVEL_MODE=advanced BREVEL_WINDOW=1440x1200 -- \
  "$media/grading.tavelin"
harness_wait_expr "s['screen'] == 'Editor' and s['mainClips'] == ['shot000001', 'shot000002']"
second=shot000002
harness_click "clip-$second"
harness_wait_state selection "$second"
harness_click tab-colour
harness_poll map '"grade-auto" in m["items"]' >/dev/null || harness_fail "no Auto colour button"

auto="Auto colour: contrast stretched and colour cast evened out. Fine-tune it in the curves below."
press grade-auto
harness_poll state 's["notice"] == a[0]' "" "$auto" >/dev/null ||
  harness_fail "no Auto colour message: $(harness_state notice)"
[ "$(clip_value "'curves' in c")" = True ] || harness_fail "Auto colour gave no curves"

match="Matched to the clip before. Fine-tune it in the curves below."
press grade-match
harness_poll state 's["notice"] == a[0]' "" "$match" >/dev/null ||
  harness_fail "no Match colour message: $(harness_state notice)"
[ "$(clip_value "bool(c['curves']['red']) and not c['curves']['master']")" = True ] ||
  harness_fail "the matched curves: $(clip_value "c.get('curves')")"

# The shadows wheel dragged from its centre towards the right.
undo0="$(harness_state undo)"
drag wheel-0 0.5 0.5 0.85 0.5
harness_poll project '"grade" in json.dumps(s)' >/dev/null || harness_fail "the wheel stored no grade"
[ "$(clip_value "c['grade']['shadows']['x'] > 0.4 and abs(c['grade']['shadows']['y']) < 0.15")" = True ] ||
  harness_fail "the dragged wheel: $(clip_value "c['grade']['shadows']")"
harness_wait_state undo "$((undo0 + 1))"
shot grading-wheel

# The master curve bent upwards through the middle.
press curve-ch-0
drag curve-box 0.5 0.5 0.5 0.25
harness_poll project 'bool(json.dumps(s).count("master"))' >/dev/null
[ "$(clip_value "len(c['curves']['master']) == 1 and c['curves']['master'][0][1] > 0.65")" = True ] ||
  harness_fail "the bent curve: $(clip_value "c['curves']")"
harness_wait_state undo "$((undo0 + 2))"
shot grading-curve

for chip in scope-wave scope-vector scope-hist; do
  press "$chip"
  harness_poll map '"scope" in m["items"]' >/dev/null || harness_fail "$chip shows no scope box"
  reveal scope
  # The map holds the box inside its 1 px border.
  want=118
  [ "$chip" = scope-vector ] && want=182
  [ "$(ids "round(m['items']['scope'][7])")" = "$want" ] ||
    harness_fail "$chip's box: $(ids "m['items']['scope']")"
  [ "$chip" = scope-wave ] && shot grading-waveform
done
press scope-off
harness_poll map '"scope" not in m["items"]' >/dev/null || harness_fail "No scope kept the box"
harness_stop
echo "ok"
