#!/usr/bin/env bash
# A two-camera shot under the real keys and the stage's tiles: 2 puts camera 2 in the shot from
# the playhead on in one undo step, 3 says how many cameras there are, a camera that wasn't
# rolling changes nothing, and the tile of the camera shown is the one clicked back.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg python3 xdotool

media="$HARNESS_TMP/media"
mkdir -p "$media"
# Camera 1 red, camera 2 blue, each 12 s with a tone; camera 2 began 3 s after camera 1.
for cam in "1 red 440" "2 blue 660"; do
  read -r n colour hz <<<"$cam"
  ffmpeg -nostdin -loglevel error -y -f lavfi -i "color=c=$colour:s=320x240:r=30:d=12" \
    -f lavfi -i "sine=f=$hz:d=12" -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac \
    -shortest "$media/cam$n.mp4"
done
python3 - "$media/talk.tavelin" "$media" <<'PY'
import json, sys
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
crop = {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}
def clip(id, start, duration, source_in):
    return {"type": "media", "id": id, "trackId": "video00001", "start": start,
            "duration": duration, "assetId": "cam1", "sourceIn": source_in, "speed": 1.0,
            "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0, "audioMuted": True,
            "transform": transform, "crop": crop}
def asset(n):
    return {"id": f"cam{n}", "kind": "video", "name": f"cam{n}.mp4", "duration": 12.0,
            "hasAudio": True, "width": 320, "height": 240, "src": f"{sys.argv[2]}/cam{n}.mp4"}
track = lambda id, kind, name: {"id": id, "kind": kind, "name": name, "muted": False,
                                "solo": False, "locked": False, "hidden": False}
project = {
    "schemaVersion": 1, "id": "cams000001", "name": "Cameras",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000", "magnetic": True},
    "assets": {"cam1": asset(1), "cam2": asset(2)},
    "tracks": [track("video00001", "video", "Video 1")],
    "clips": {"shot000001": clip("shot000001", 0.0, 4.0, 0.0),
              "shot000002": clip("shot000002", 4.0, 4.0, 4.0)},
    "cameras": [{"asset": "cam1", "offset": 0.0}, {"asset": "cam2", "offset": 3.0}],
    "view": {"playhead": 1.0},
}
json.dump(project, open(sys.argv[1], "w"))
PY

harness_xvfb
editor_start QT_QPA_PLATFORM=xcb -- "$media/talk.tavelin"
wid="$(harness_window)"
harness_wait_expr "s['screen'] == 'Editor' and s['mainClips'] == ['shot000001', 'shot000002']"

# At 1 s of the first shot camera 2 hadn't begun: nothing changes, not even the split.
harness_keys 2
harness_wait_expr "s['notice'] == \"Camera 2 wasn't rolling at this moment.\""
harness_expect "clips after a refused switch" "$(harness_state mainClips)" '["shot000001","shot000002"]'
harness_expect "undo after a refused switch" "$(harness_state undo)" 0
harness_keys 3
harness_wait_expr "s['notice'] == 'This video has 2 cameras.'"

# Where each main-track shot starts, which camera it shows and from where in that file.
shots() {
  harness_ask project | python3 -c '
import json, sys
p = json.load(sys.stdin)
c = sorted((v for v in p["clips"].values() if v["trackId"] == "video00001"), key=lambda v: v["start"])
print(" ".join("%g:%s:%g" % (v["start"], v["assetId"], v["sourceIn"]) for v in c))'
}

# Into the second shot: 2 splits it at 5 s and the part after shows camera 2, 2 s into its file.
harness_keys shift+Right shift+Right shift+Right shift+Right
harness_wait_expr "abs(s['playhead'] - 5.0) < 0.001"
harness_keys 2
harness_wait_expr "s['undo'] == 1"
harness_expect "shots after 2" "$(shots)" "0:cam1:0 4:cam1:4 5:cam2:2"
read -r x y <<<"$(harness_point_of cameras-show 0.5 0.5)"
xdotool mousemove --window "$wid" --sync "$x" "$y" click 1
harness_point_of camera-tile-1 0.5 0.5 >/dev/null
harness_shot cameras-after-2

# The first tile puts camera 1 back in that part: the playhead is on its first frame.
read -r x y <<<"$(harness_point_of camera-tile-0 0.5 0.5)"
xdotool mousemove --window "$wid" --sync "$x" "$y" click 1
harness_wait_expr "s['undo'] == 2"
harness_expect "shots after the first tile" "$(shots)" "0:cam1:0 4:cam1:4 5:cam1:5"

# Each switch is one step back.
harness_keys ctrl+z ctrl+z
harness_wait_expr "s['undo'] == 0 and s['mainClips'] == ['shot000001', 'shot000002']"

# Past the last shot there is none to switch.
harness_keys End 1
harness_wait_expr "s['notice'] == \"Put the playhead on one of the camera shots, then press the camera's number.\""
harness_stop
