#!/usr/bin/env bash
# The podcast cut in the real editor: two camera videos of one conversation, the second started
# 3 s later, chosen in the podcast dialog from the project's videos and lined up by their sound
# into shots with one Mic track per camera; one undo step takes it all back.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg python3 xdotool

media="$HARNESS_TMP/media"
mkdir -p "$media"
# Pink noise whose loudness comes and goes like speech, under a red picture; camera 2 is the
# same recording from 3 s on, under blue.
ffmpeg -nostdin -loglevel error -y -f lavfi -i "color=c=red:s=320x240:r=30:d=20" \
  -f lavfi -i "anoisesrc=c=pink:a=0.5:seed=11:r=48000:d=20" \
  -af "volume='0.2+0.8*abs(sin(1.7*t))':eval=frame" -c:v libx264 -preset ultrafast \
  -pix_fmt yuv420p -c:a aac -shortest "$media/cam1.mp4"
ffmpeg -nostdin -loglevel error -y -ss 3 -i "$media/cam1.mp4" -vf "hue=h=240:s=1" \
  -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac "$media/cam2.mp4"
python3 - "$media/talk.tavelin" "$media" <<'PY'
import json, sys
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
crop = {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}
def asset(n, duration):
    return {"id": f"cam{n}", "kind": "video", "name": f"cam{n}.mp4", "duration": duration,
            "hasAudio": True, "width": 320, "height": 240, "src": f"{sys.argv[2]}/cam{n}.mp4"}
track = lambda id, kind, name: {"id": id, "kind": kind, "name": name, "muted": False,
                                "solo": False, "locked": False, "hidden": False}
project = {
    "schemaVersion": 1, "id": "podc000001", "name": "Podcast",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000", "magnetic": True},
    "assets": {"cam1": asset(1, 20.0), "cam2": asset(2, 17.0)},
    "tracks": [track("text000001", "text", "Text"), track("video00001", "video", "Video 1"),
               track("audio00001", "audio", "Audio 1")],
    "clips": {"only000001": {"type": "media", "id": "only000001", "trackId": "video00001",
                             "start": 0.0, "duration": 20.0, "assetId": "cam1", "sourceIn": 0.0,
                             "speed": 1.0, "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0,
                             "audioMuted": False, "transform": transform, "crop": crop}},
}
json.dump(project, open(sys.argv[1], "w"))
PY

harness_xvfb
editor_start QT_QPA_PLATFORM=xcb -- "$media/talk.tavelin"
wid="$(harness_window)"
harness_wait_expr "s['screen'] == 'Editor' and s['mainClips'] == ['only000001']"
click() {
  local x y
  read -r x y <<<"$(harness_point_of "$1" 0.5 0.5)"
  xdotool mousemove --window "$wid" --sync "$x" "$y" click 1
}

click podcast-from-project
harness_wait_expr "s['podcastWindow'] == True"
click podcast-asset-0
harness_point_of podcast-file-0 0.5 0.5 >/dev/null
click podcast-asset-1
harness_point_of podcast-file-1 0.5 0.5 >/dev/null
harness_shot podcast-dialog
click podcast-make
harness_wait_expr "s['podcastWindow'] == False and s['undo'] == 1"
harness_wait_expr "s['notice'].startswith('2 cameras lined up, ')"
harness_ask project | python3 -c '
import json, sys
p = json.load(sys.stdin)
cams = p["cameras"]
assert [c["asset"] for c in cams] == ["cam1", "cam2"], cams
assert abs(cams[1]["offset"] - 3.0) < 0.05, cams
assert [t["name"] for t in p["tracks"]][1:] == ["Mic 1", "Mic 2"], p["tracks"]
shots = [c for c in p["clips"].values() if c["trackId"] == p["tracks"][0]["id"]]
assert shots and all(c["audioMuted"] and c["origin"] == "podcast" for c in shots), shots
' || harness_fail "the podcast cut isn't the one wanted: $(harness_ask project)"
harness_shot podcast-cut

harness_keys ctrl+z
harness_wait_expr "s['undo'] == 0 and s['mainClips'] == ['only000001']"
harness_stop
