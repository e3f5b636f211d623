#!/usr/bin/env bash
# The zoom tool on a screen recording's clicks in the real editor: with the clip selected, Zoom
# shows "Auto zoom on clicks" and "Follow the mouse"; a click on the first makes one zoom per
# click as one undo step and says how many; with Follow on, running it again replaces them with
# zooms that follow the pointer.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need python3 ffmpeg xdotool

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=640x360:rate=30:duration=12" \
  -pix_fmt yuv420p "$media/screen.mp4"
python3 - "$media" <<'PY'
import json, sys
media = sys.argv[1]
track = {"version": 1,
         "samples": [[0, 0.5, 0.5], [2, 0.5, 0.5], [8, 0.2, 0.8], [12, 0.2, 0.8]],
         "clicks": [{"t": 2.0, "x": 0.5, "y": 0.5}, {"t": 8.0, "x": 0.2, "y": 0.8}],
         "clicksCaptured": True}
json.dump(track, open(f"{media}/screen.cursor.json", "w"))
project = {
    "schemaVersion": 1, "id": "zoomclick1", "name": "Recording",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
    "assets": {"a1": {"id": "a1", "kind": "video", "name": "screen.mp4", "duration": 12.0,
                      "width": 640, "height": 360, "hasAudio": False,
                      "src": f"{media}/screen.mp4",
                      "cursorTrack": f"{media}/screen.cursor.json"}},
    "tracks": [{"id": "video00001", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
    "clips": {"clip000001": {
        "type": "media", "id": "clip000001", "trackId": "video00001", "start": 0.0,
        "duration": 12.0, "assetId": "a1", "sourceIn": 0.0, "speed": 1.0, "volume": 1.0,
        "fadeIn": 0.0, "fadeOut": 0.0, "audioMuted": False,
        "transform": {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0},
        "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}}},
}
json.dump(project, open(f"{media}/recording.tavelin", "w"))
PY

harness_xvfb 1600x1000x24
editor_start QT_QPA_PLATFORM=xcb -- "$media/recording.tavelin"
wid="$(harness_window)"
harness_wait_expr "s['screen'] == 'Editor' and s['mainClips'] == ['clip000001']"
harness_click clip-clip000001
harness_wait_state selection clip000001
harness_click ctx-zoom
harness_poll map '"auto-zoom-clicks" in m["items"] and "auto-zoom-follow" in m["items"]' \
  >/dev/null || harness_fail "the zoom tool shows no automatic rows for a clip with clicks"
python3 - "$(harness_ask map)" <<'PY' || harness_fail "the zoom tool's elements are out of order"
import json, sys
items = json.loads(sys.argv[1])["items"]
assert "zoom-follow" not in items, "a selected zoom's follow shows with no zoom selected"
here, clicks, follow = (items[k] for k in ("zoom-here", "auto-zoom-clicks", "auto-zoom-follow"))
assert here[0] < clicks[0] < follow[0], (here, clicks, follow)
PY
zooms() {
  harness_ask project | python3 -c '
import json, sys
c = json.load(sys.stdin)["clips"]["clip000001"]
print(json.dumps(c.get("focusZooms", [])))'
}
check_zooms() {  # FOLLOW
  python3 - "$(zooms)" "$1" <<'PY'
import json, sys
zs, follow = json.loads(sys.argv[1]), sys.argv[2] == "1"
assert len(zs) == 2, zs
want = [(1.8, 3.2, 0.2222222, 0.2222222), (7.8, 9.2, 0.0, 0.4444444)]
for z, (start, end, x, y) in zip(sorted(zs, key=lambda z: z["start"]), want):
    for key, value in (("start", start), ("end", end), ("x", x), ("y", y),
                       ("w", 0.5555556), ("h", 0.5555556), ("zoomIn", 0.6), ("zoomOut", 0.6)):
        assert abs(z[key] - value) < 1e-6, (key, z)
    assert z.get("auto") is True, z
    assert z.get("follow", False) is follow, z
    assert bool(z.get("path")) is follow, z
PY
}

made="Made 2 zooms. Click one on the clip to change it, or press Delete to remove it."
harness_click auto-zoom-clicks
harness_wait_state notice "$made"
harness_wait_state undo 1
check_zooms 0 || harness_fail "the zooms made on the clicks are not as recorded: $(zooms)"
first="$(zooms)"
editor_colours_at "$wid" zoom-tool >/dev/null

harness_click auto-zoom-follow
harness_click auto-zoom-clicks
harness_wait_state undo 2
harness_wait_state notice "$made"
check_zooms 1 || harness_fail "the zooms made again with Follow are not as wanted: $(zooms)"
python3 - "$first" "$(zooms)" <<'PY' || harness_fail "running it again kept the first zooms"
import json, sys
a, b = (set(z["id"] for z in json.loads(v)) for v in sys.argv[1:3])
assert not a & b, (a, b)
PY
harness_stop
echo ok
