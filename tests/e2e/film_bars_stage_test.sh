#!/usr/bin/env bash
# Film bars on a plain clip (no blend) in the real editor: the stage shows the black bars the
# export paints, 12 % of the frame's height at the top and at the bottom for the classic bars
# at full strength, over a yellow picture that fills the frame.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need python3 ffmpeg ffprobe xdotool

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "color=c=yellow:size=1920x1080:rate=30:duration=6" \
  -pix_fmt yuv420p "$media/yellow.mp4"
python3 - "$media" <<'PY'
import json, sys
media = sys.argv[1]
project = {
    "schemaVersion": 1, "id": "filmbars01", "name": "Bars",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#FFFFFF"},
    "assets": {"a1": {"id": "a1", "kind": "video", "name": "yellow.mp4", "duration": 6.0,
                      "width": 1920, "height": 1080, "hasAudio": False,
                      "src": f"{media}/yellow.mp4"}},
    "tracks": [{"id": "video00001", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
    "clips": {"clip000001": {
        "type": "media", "id": "clip000001", "trackId": "video00001", "start": 0.0,
        "duration": 6.0, "assetId": "a1", "sourceIn": 0.0, "speed": 1.0, "volume": 1.0,
        "fadeIn": 0.0, "fadeOut": 0.0, "audioMuted": False,
        "transform": {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0},
        "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0},
        "look": {"strength": 1, "adjust": {"bars": 1}}}},
}
json.dump(project, open(f"{media}/bars.tavelin", "w"))
PY

harness_xvfb 1600x1000x24
editor_start QT_QPA_PLATFORM=xcb -- "$media/bars.tavelin"
wid="$(harness_window)"
harness_wait_expr "s['screen'] == 'Editor' and s['mainClips'] == ['clip000001'] and s['pictures'] == 1"

# round(0.12 x 1080) = 130 rows of 1080 each side: 12.04 % of the frame's height. Points a
# little inside and outside of that line, at the left, the middle and the right.
points=()
for fy in 0.02 0.10 0.14 0.5 0.86 0.90 0.98; do
  for fx in 0.1 0.5 0.9; do points+=("$(editor_point preview "$fx" "$fy")"); done
done
ok=0
for _ in $(seq 200); do
  mapfile -t c < <(editor_colours_at "$wid" film-bars "${points[@]}")
  ok=1
  for i in "${!points[@]}"; do
    row=$((i / 3))
    if [ "$row" -le 1 ] || [ "$row" -ge 5 ]; then want="0 0 0"; else want="255 255 0"; fi
    editor_near "${c[$i]}" "$want" || { ok=0; break; }
  done
  [ "$ok" = 1 ] && break
done
[ "$ok" = 1 ] || harness_fail "the stage does not show the film bars: ${c[*]}"
harness_stop
echo ok
