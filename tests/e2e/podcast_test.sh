#!/usr/bin/env bash
# The podcast cut in the real editor: two camera videos of one spoken conversation (espeak-ng),
# the second started 3 s later, chosen in the podcast dialog from the project's videos and lined up by their sound
# into shots with one Mic track per camera; one undo step takes it all back. Before that, a
# line-up held at its start (the test's pipe) keeps the dialog open against Escape and a press
# on the backdrop, and its Cancel closes it with the timeline as it was.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg python3 xdotool espeak-ng sox

media="$HARNESS_TMP/media"
mkdir -p "$media"
# Two people talking in turns, one sentence each in slots of 7 s, 28 s in all; each camera
# hears its own person loudly and the other quietly. Camera 1 is red, camera 2 blue and started
# 3 s later.
for i in 0 1 2 3; do
  voice=en; [ $((i % 2)) = 1 ] && voice=en+f3
  line=("Welcome back to the show. Today we talk about money." \
        "Thanks for having me. I waited a long time for this." \
        "So tell me, what was the biggest mistake you made?" \
        "I spent everything on a boat that never left the harbour.")
  espeak-ng -v "$voice" -s 190 -w "$media/line$i.wav" "${line[$i]}"
  sox "$media/line$i.wav" -r 48000 -c 1 "$media/slot$i.wav" pad 0.5 7 trim 0 7
  sox -n -r 48000 -c 1 "$media/quiet$i.wav" trim 0 7
done
sox "$media/slot0.wav" "$media/quiet1.wav" "$media/slot2.wav" "$media/quiet3.wav" "$media/a.wav"
sox "$media/quiet0.wav" "$media/slot1.wav" "$media/quiet2.wav" "$media/slot3.wav" "$media/b.wav"
sox -m -v 1 "$media/a.wav" -v 0.2 "$media/b.wav" "$media/near1.wav"
sox -m -v 0.2 "$media/a.wav" -v 1 "$media/b.wav" "$media/near2.wav" trim 3
ffmpeg -nostdin -loglevel error -y -f lavfi -i "color=c=red:s=320x240:r=30:d=28" \
  -i "$media/near1.wav" -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest \
  "$media/cam1.mp4"
ffmpeg -nostdin -loglevel error -y -f lavfi -i "color=c=blue:s=320x240:r=30:d=25" \
  -i "$media/near2.wav" -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest \
  "$media/cam2.mp4"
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
    "assets": {"cam1": asset(1, 28.0), "cam2": asset(2, 25.0)},
    "tracks": [track("text000001", "text", "Text"), track("video00001", "video", "Video 1"),
               track("audio00001", "audio", "Audio 1")],
    "clips": {"only000001": {"type": "media", "id": "only000001", "trackId": "video00001",
                             "start": 0.0, "duration": 28.0, "assetId": "cam1", "sourceIn": 0.0,
                             "speed": 1.0, "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0,
                             "audioMuted": False, "transform": transform, "crop": crop}},
}
json.dump(project, open(sys.argv[1], "w"))
PY

# Each line-up waits until this pipe is opened and closed.
gate="$HARNESS_TMP/line-up-gate"
mkfifo "$gate"

harness_xvfb
editor_start QT_QPA_PLATFORM=xcb BREVEL_LINE_UP_GATE="$gate" -- "$media/talk.tavelin"
wid="$(harness_window)"
harness_wait_expr "s['screen'] == 'Editor' and s['mainClips'] == ['only000001']"
# The middle of the widest part of an element's row that the notice (the top layer, 7 s after
# a Cancel) leaves uncovered: a press on the notice never reaches the dialog under it.
UNCOVERED='(lambda b, n, k: (lambda spans: (lambda s: f"{int((s[0] + s[1]) / 2 * k)} {int((b[1] + b[3] / 2) * k)}")(max(spans, key=lambda s: s[1] - s[0])))([(b[0], b[0] + b[2])] if n is None or n[1] >= b[1] + b[3] or n[1] + n[3] <= b[1] else [(b[0], max(b[0], min(n[0], b[0] + b[2]))), (min(b[0] + b[2], max(n[0] + n[2], b[0])), b[0] + b[2])]))(m["items"][a[0]], m["items"].get("notice"), m["scale"])'
click() {
  local xy x y
  xy="$(harness_poll map 'm["items"][a[0]][2] > 0' "$UNCOVERED" "$1")" ||
    harness_fail "no element $1 in the map"
  read -r x y <<<"$xy"
  xdotool mousemove --window "$wid" --sync "$x" "$y" click 1
}

choose_both_cameras() {
  click podcast-from-project
  harness_wait_expr "s['podcastWindow'] == True"
  click podcast-asset-0
  harness_point_of podcast-file-0 0.5 0.5 >/dev/null
  click podcast-asset-1
  harness_point_of podcast-file-1 0.5 0.5 >/dev/null
}

choose_both_cameras
click podcast-make
harness_point_of podcast-working 0.5 0.5 >/dev/null
harness_shot podcast-lining-up
harness_keys Escape
harness_expect "the dialog after Escape while lining up" "$(harness_state podcastWindow)" true
read -r x y <<<"$(harness_point_of podcast-scrim 0.02 0.02)"
xdotool mousemove --window "$wid" --sync "$x" "$y" click 1
harness_keys
harness_expect "the dialog after a press on the backdrop" "$(harness_state podcastWindow)" true
click podcast-cancel
harness_wait_expr "s['podcastWindow'] == False and s['notice'] == 'Stopped. The camera videos are in the Media panel.'"
harness_wait_expr "s['undo'] == 0 and s['mainClips'] == ['only000001']"
# The cancelled line-up goes on to its end and is dropped there.
: >"$gate"

choose_both_cameras
harness_shot podcast-dialog
click podcast-make
: >"$gate"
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
# The shot under the middle of each sentence is the camera of the one saying it (from 3 s on).
for middle, cam in [(10.5, "cam2"), (17.5, "cam1"), (24.5, "cam2")]:
    under = [c for c in shots if c["start"] <= middle - 3.0 < c["start"] + c["duration"]]
    assert under and under[0]["assetId"] == cam, (middle, under)
' || harness_fail "the podcast cut isn't the one wanted: $(harness_ask project)"
harness_shot podcast-cut

harness_keys ctrl+z
harness_wait_expr "s['undo'] == 0 and s['mainClips'] == ['only000001']"
harness_stop
