#!/usr/bin/env bash
# The Cameras panel of a two-camera podcast in the real editor: shown, each tile carries what
# its own camera sees (a red camera's tile red, a blue one's blue) over a green timeline; hidden,
# the tiles are gone and the panel can be shown again.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need python3 ffmpeg ffprobe xdotool

media="$HARNESS_TMP/media"
mkdir -p "$media"
for c in red blue green; do
  ffmpeg -loglevel error -y -f lavfi -i "color=c=$c:size=640x360:rate=30:duration=20" \
    -pix_fmt yuv420p "$media/$c.mp4"
done
python3 - "$media" <<'PY'
import json, sys
media = sys.argv[1]
def asset(id, name):
    return {"id": id, "kind": "video", "name": name, "duration": 20.0, "width": 640,
            "height": 360, "hasAudio": False, "src": f"{media}/{name}"}
project = {
    "schemaVersion": 1, "id": "podcast001", "name": "Podcast",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
    "assets": {"RED": asset("RED", "red.mp4"), "BLUE": asset("BLUE", "blue.mp4"),
               "WIDE": asset("WIDE", "green.mp4")},
    "tracks": [{"id": "video00001", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
    "clips": {"clip000001": {
        "type": "media", "id": "clip000001", "trackId": "video00001", "start": 0.0,
        "duration": 20.0, "assetId": "WIDE", "sourceIn": 0.0, "speed": 1.0, "volume": 1.0,
        "fadeIn": 0.0, "fadeOut": 0.0, "audioMuted": False,
        "transform": {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0},
        "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}}},
    "cameras": [{"asset": "RED", "offset": 0.0}, {"asset": "BLUE", "offset": 0.0}],
}
json.dump(project, open(f"{media}/podcast.tavelin", "w"))
PY

harness_xvfb 1600x1000x24
editor_start QT_QPA_PLATFORM=xcb -- "$media/podcast.tavelin"
wid="$(harness_window)"
harness_wait_expr "s['screen'] == 'Editor' and s['mainClips'] == ['clip000001']"
harness_poll map '"cameras-show" in m["items"]' >/dev/null ||
  harness_fail "a podcast with two cameras offers no Cameras panel"
harness_click cameras-show
harness_poll map '"camera-tile-0" in m["items"] and "camera-tile-1" in m["items"]' >/dev/null ||
  harness_fail "the panel shows no tiles"

# Away from the number in the middle of each tile.
t0="$(editor_point camera-tile-0 0.2 0.3)"
t1="$(editor_point camera-tile-1 0.2 0.3)"
stage="$(editor_point preview 0.5 0.6)"
ok=0
for _ in $(seq 200); do
  mapfile -t c < <(editor_colours_at "$wid" cameras "$t0" "$t1" "$stage")
  if editor_near "${c[0]}" "255 0 0" && editor_near "${c[1]}" "0 0 255" &&
    editor_near "${c[2]}" "0 128 0"; then
    ok=1
    break
  fi
done
[ "$ok" = 1 ] || harness_fail "the tiles never showed their cameras: ${c[*]} at $t0 $t1 $stage"

harness_click cameras-hide
harness_poll map '"cameras-show" in m["items"] and not any(k.startswith("camera-tile-") for k in m["items"])' \
  >/dev/null || harness_fail "hiding the panel left its tiles"
harness_expect "the screen after hiding" "$(harness_state screen)" Editor
harness_stop
echo ok
