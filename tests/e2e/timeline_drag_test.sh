#!/usr/bin/env bash
# The timeline under a real pointer: a project written here with two clips on the main track
# (a gap before the second, which has a transition) and a third whose file is gone, a beat
# marker and a flag marker, the magnet off. The boxes stand where the zoom puts them, in the
# video colour where no picture covers them; a drag moves a clip by what the pointer moved and
# is one undo step, a right-click menu splits at the playhead, and a double click on the
# divider gives the panel its default height back.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
command -v ffmpeg >/dev/null || harness_fail "missing ffmpeg"

media="$HARNESS_TMP/media"
mkdir -p "$media"
editor_video "$media/a.mp4" 3
ffmpeg -loglevel error -y -f lavfi -i "color=red:size=320x240:rate=30:duration=3" \
  -pix_fmt yuv420p "$media/b.mp4"

editor_store_opened "$media/a.mp4"
python3 - "$EDITOR_STORED" "$media" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
media = sys.argv[2]
p["settings"]["magnetic"] = False
p.pop("view", None)
a = next(iter(p["clips"].values()))
a_asset = p["assets"][a["assetId"]]
b_asset = dict(a_asset, id="assetB", name="b.mp4", src=media + "/b.mp4", hasAudio=False)
p["assets"]["assetB"] = b_asset
b = dict(a, id="clipB", assetId="assetB", start=5.0)
b["transitionIn"] = {"kind": "fade", "duration": 0.5}
p["clips"]["clipB"] = b
# C's file is not there, so no picture ever covers its box.
p["assets"]["assetC"] = dict(a_asset, id="assetC", name="c.mp4", src=media + "/gone/c.mp4",
                             hasAudio=False)
p["clips"]["clipC"] = dict(a, id="clipC", assetId="assetC", start=12.0, duration=2.0)
p["markers"] = [
    {"id": "m1", "time": 1.0, "label": "Beat", "color": "#ffb020", "beat": True},
    {"id": "m2", "time": 4.0, "label": "Marker 2", "color": "#ffb020"},
]
json.dump(p, open(media + "/timeline.tavelin", "w"))
open(media + "/a.id", "w").write(a["id"])
PY
A="$(cat "$media/a.id")"
B=clipB
C=clipC

editor_start QT_QPA_PLATFORM=xcb -- "$media/timeline.tavelin"
wid="$(harness_window)"

state_of() { harness_ask state; }

harness_wait_expr "len(s['mainClips']) == 3 and s['screen'] == 'Editor'"
# The timeline measured itself and the zoom was fitted to the 14 s project.
harness_wait_expr "s['zoom'] != 28.0"
harness_point_of "clip-$B" 0.5 0.5 >/dev/null

map="$(harness_ask map)"
state="$(state_of)"
python3 - "$map" "$state" "$A" "$B" <<'PY' || harness_fail "the timeline's boxes are not where the zoom puts them"
import json, sys
m, s, a, b = json.loads(sys.argv[1]), json.loads(sys.argv[2]), sys.argv[3], sys.argv[4]
items, zoom, x0 = m["items"], s["zoom"], s["timeX0"]
for id in [f"clip-{a}", f"clip-{b}", "gap-1-0", "marker-1", f"transition-end-{b}",
           f"trim-start-{a}", "timeline-divider", "timeline"]:
    assert id in items, (id, sorted(items))
assert "marker-0" not in items, "a beat marker is a tick, not a flag"
for id, start, dur in [(a, 0.0, 3.0), (b, 5.0, 3.0), ("clipC", 12.0, 2.0)]:
    x, y, w, h = items[f"clip-{id}"][4:8]
    assert abs(x - (x0 + start * zoom)) <= 1, (id, x, x0, zoom)
    assert abs(w - max(4, dur * zoom - 2)) <= 1, (id, w, zoom)
PY

# Screenshots until the engine's filmstrip reaches B's face: B's video is plain red.
read -r bx by <<<"$(harness_point_of "clip-$B" 0.5 0.5)"
shot="${TAVELIN_SHOT:-$HARNESS_TMP/shot.png}"
red=0
for _ in $(seq 300); do
  ffmpeg -loglevel error -y -f x11grab -window_id "$wid" -i "$DISPLAY" -frames:v 1 "$shot"
  ffmpeg -loglevel error -y -i "$shot" -f rawvideo -pix_fmt rgb24 "$HARNESS_TMP/shot.rgb"
  width="$(ffprobe -v error -select_streams v:0 -show_entries stream=width -of csv=p=0 "$shot")"
  if python3 - "$HARNESS_TMP/shot.rgb" "$bx" "$by" "$width" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
x, y, width = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
i = (y * width + x) * 3
r, g, b = data[i:i + 3]
sys.exit(0 if r > 180 and g < 70 and b < 70 else 1)
PY
  then red=1; break; fi
  sleep 0.1
done
[ "$red" = 1 ] || harness_fail "B's face never showed its red filmstrip tile"

# A video clip's box is #2C3F63 where nothing lies over it: C's, below its label.
read -r cl ct cw ch <<<"$(python3 - "$(harness_ask map)" "clip-$C" <<'PY'
import json, sys
m = json.loads(sys.argv[1])
x, y, w, h = m["items"][sys.argv[2]][:4]
s = m["scale"]
print(int(x * s), int(y * s), int(w * s), int(h * s))
PY
)"
python3 - "$HARNESS_TMP/shot.rgb" "$width" "$cl" "$ct" "$cw" "$ch" <<'PY' || harness_fail "a video clip's box is not #2C3F63"
import sys
data = open(sys.argv[1], "rb").read()
width, x, y, w, h = map(int, sys.argv[2:])
points = [(x + w * fx, y + h * fy) for fx in (0.3, 0.5, 0.8) for fy in (0.55, 0.75)]
for px, py in points:
    i = (int(py) * width + int(px)) * 3
    got = tuple(data[i:i + 3])
    assert all(abs(g - w) <= 2 for g, w in zip(got, (0x2C, 0x3F, 0x63))), (px, py, got)
PY

# Drag B 120 px to the right.
zoom="$(harness_get "$(state_of)" zoom)"
read -r bx by <<<"$(harness_point_of "clip-$B" 0.6 0.7)"
xdotool mousemove --window "$wid" --sync "$bx" "$by" mousedown 1
for step in 20 40 60 80 100 120; do xdotool mousemove --window "$wid" --sync $((bx + step)) "$by"; done
xdotool mouseup 1
harness_wait_expr "s['undo'] == 1"
harness_ask project >"$HARNESS_TMP/after.json"
python3 - "$HARNESS_TMP/after.json" "$B" "$zoom" <<'PY' || harness_fail "the drag did not move the clip by what the pointer moved"
import json, sys
p = json.loads(open(sys.argv[1]).read())
clips = p["clips"] if isinstance(p["clips"], dict) else {c["id"]: c for c in p["clips"]}
start, zoom = clips[sys.argv[2]]["start"], float(sys.argv[3])
want = 5.0 + 120.0 / zoom
assert abs(start - want) <= 1.0 / 30 + 1.5 / zoom, (start, want)
assert abs(start * 30 - round(start * 30)) < 1e-6, ("not on the frame grid", start)
PY

xdotool key --window "$wid" ctrl+z
harness_wait_expr "s['undo'] == 0 and s['redo'] == 1"
harness_ask project >"$HARNESS_TMP/undone.json"
python3 - "$HARNESS_TMP/undone.json" "$B" <<'PY' || harness_fail "Ctrl+Z did not put the clip back"
import json, sys
p = json.loads(open(sys.argv[1]).read())
clips = p["clips"] if isinstance(p["clips"], dict) else {c["id"]: c for c in p["clips"]}
assert clips[sys.argv[2]]["start"] == 5.0, clips[sys.argv[2]]["start"]
PY

# A click on the ruler over A puts the playhead there; A's menu splits it.
read -r tx ty <<<"$(harness_point_of timeline 0 0)"
x0="$(harness_get "$(state_of)" timeX0)"
scale="$(harness_get "$(harness_ask map)" scale)"
rx="$(python3 -c "print(int(($x0 + 1.5 * $zoom) * $scale))")"
xdotool mousemove --window "$wid" --sync "$rx" $((ty + 12)) click 1
harness_wait_expr "abs(s['playhead'] - 1.5) < 0.1"
read -r ax ay <<<"$(harness_point_of "clip-$A" 0.7 0.8)"
xdotool mousemove --window "$wid" --sync "$ax" "$ay" click 3
harness_point_of context-menu 0.5 0.5 >/dev/null
read -r mx my <<<"$(harness_point_of menu-split-at-playhead 0.5 0.5)"
xdotool mousemove --window "$wid" --sync "$mx" "$my" click 1
harness_wait_expr "len(s['mainClips']) == 4"

# A double click on the divider forgets the chosen height.
read -r dx dy <<<"$(harness_point_of timeline-divider 0.5 0.5)"
xdotool mousemove --window "$wid" --sync "$dx" "$dy" click --repeat 2 --delay 80 1
ui="$HARNESS_HOME/ui.json"
for _ in $(seq 100); do [ -f "$ui" ] && break; sleep 0.1; done
python3 - "$ui" <<'PY' || harness_fail "ui.json does not say the height is the default"
import json, sys
v = json.load(open(sys.argv[1]))
assert "timelineHeight" in v and v["timelineHeight"] is None, v
PY
harness_stop
echo "ok"
