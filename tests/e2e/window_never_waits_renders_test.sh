#!/usr/bin/env bash
# The window never waits while it draws: each row draws a panel whose files make it wait (a
# 32 MB cursor.json behind the context bar, a podcast project whose video is a named pipe
# nobody writes, the Captions drawer open while the model folder is a named pipe, 3,000
# captions in the drawer's list while the project plays). While each runs, "state" answers
# within a second every time it is asked and "perf" reports stallWorstMs of at most 100 ms.
# The figures are printed, one line a row.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
source "$(dirname "$0")/stall_rows.sh"
harness_need ffmpeg python3 xdotool dbus-send
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
mkdir -p "$media"
in_map() { harness_poll map "all(k in m['items'] for k in a)" '' "$@" >/dev/null; }

STALLED_HOLDERS=()
release_stalled() {
  local pid
  for pid in "${STALLED_HOLDERS[@]}"; do kill "$pid" 2>/dev/null || true; done
  STALLED_HOLDERS=()
}

harness_xvfb 1600x1200x24
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=320x240:rate=30:duration=60" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=60" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$media/talk.mp4"

# project PATH JSON-OF-ASSETS CLIPS...: a project file around the given assets and clips, as
# python literals over `media`.
project() {
  python3 - "$@" "$media" <<'PY'
import json, sys
path, assets, clips, media = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
crop = {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}
def asset(id, src, **more):
    a = {"id": id, "kind": "video", "name": src.rsplit("/", 1)[-1], "duration": 60.0,
         "hasAudio": True, "width": 320, "height": 240, "src": src}
    a.update(more)
    return a
def media_clip(id, asset, start, duration=60.0, track="video00001"):
    return {"type": "media", "id": id, "trackId": track, "start": start, "duration": duration,
            "assetId": asset, "sourceIn": 0.0, "speed": 1.0, "volume": 1.0, "fadeIn": 0.0,
            "fadeOut": 0.0, "audioMuted": False, "transform": transform, "crop": crop}
def caption(i):
    words = [{"text": w, "start": 0.1 * k, "end": 0.1 * k + 0.08}
             for k, w in enumerate(["Word", str(i), "said", "here."])]
    return {"type": "caption", "id": f"cap{i:07d}", "trackId": "text00001", "start": 0.02 * i,
            "duration": 0.02, "words": words, "preset": "", "style": {}, "highlightColor": "",
            "transform": transform}
assets = eval(assets)
clips = eval(clips)
json.dump({
    "schemaVersion": 1, "id": "renders0001", "name": "Renders",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
    "assets": {a["id"]: a for a in assets},
    "tracks": [{"id": "text00001", "kind": "text", "name": "Captions", "muted": False,
                "solo": False, "locked": False, "hidden": False},
               {"id": "video00001", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
    "clips": {c["id"]: c for c in clips},
}, open(path, "w"))
PY
}

# ---- A 32 MB cursor.json behind the selected recording's context bar.
python3 - "$media/screen.cursor.json" <<'PY'
import sys
# About 1.4 million pointer samples, written as the recorder writes them.
with open(sys.argv[1], "w") as f:
    f.write('{"version": 1, "samples": [')
    n = 0
    size = 0
    # 32 MB, under the reader's 32 MiB limit.
    while size < 32 * 1000 * 1000:
        piece = ("," if n else "") + f"[{n * 0.0004:.4f}, 0.{n % 9973:04d}, 0.{n % 7919:04d}]"
        f.write(piece)
        size += len(piece)
        n += 1
    f.write('], "clicks": [{"t": 2.0, "x": 0.5, "y": 0.5}], "clicksCaptured": true}')
PY
project "$media/cursor.tavelin" \
  "[asset('rec', media + '/talk.mp4', cursorTrack=media + '/screen.cursor.json')]" \
  "[media_clip('clip000001', 'rec', 0.0)]"
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1500x1100 -- "$media/cursor.tavelin"
harness_wait_expr "s['screen'] == 'Editor' and s['mainClips'] == ['clip000001']"
row_begins
harness_click clip-clip000001
# The bar draws at once; the Cursor tool joins it once the track has been read.
watch_row cursor-json-32MB "s['selection'] == 'clip000001'" 3
# The Cursor tool is among the further tools.
if HARNESS_WAIT=5 in_map ctx-more; then harness_click ctx-more; fi
HARNESS_WAIT=120 in_map ctx-cursor || harness_fail "the Cursor tool never showed: $(harness_ask map)"
harness_stop

# ---- The podcast dialog of a project whose video is a named pipe.
editor_video "$media/cam1.mp4" 2
stalled_file "$media/pipe-cam.mp4"
STALLED_HOLDERS+=("$STALLED_PID")
project "$media/podcast.tavelin" \
  "[asset('cam1', media + '/cam1.mp4', duration=2.0), asset('pipe', media + '/pipe-cam.mp4', duration=2.0)]" \
  "[media_clip('cam1clip01', 'cam1', 0.0, 2.0), media_clip('pipeclip01', 'pipe', 2.0, 2.0)]"
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1500x1100 -- "$media/podcast.tavelin"
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 2"
in_map podcast-from-project || harness_fail "no podcast button: $(harness_ask map)"
row_begins
harness_click podcast-from-project
watch_row podcast-video-pipe "s['podcastWindow'] == True and 'podcast-asset-0' in m['items']" 3
release_stalled
harness_stop

# ---- The Captions drawer while the model folder is a named pipe.
stalled_file "$media/models"
STALLED_HOLDERS+=("$STALLED_PID")
project "$media/talk.tavelin" "[asset('a1', media + '/talk.mp4')]" "[media_clip('clip000001', 'a1', 0.0)]"
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1500x1100 BREVEL_MODEL_DIR="$media/models" -- \
  "$media/talk.tavelin"
harness_wait_expr "s['screen'] == 'Editor' and s['duration'] > 59"
row_begins
harness_click rail-captions
watch_row captions-models-pipe "'captions-drawer' in m['items'] and 'make-captions' in m['items']" 3
release_stalled
harness_stop

# ---- 3,000 captions in the drawer's list while the project plays.
project "$media/captions.tavelin" "[asset('a1', media + '/talk.mp4')]" \
  "[media_clip('clip000001', 'a1', 0.0)] + [caption(i) for i in range(3000)]"
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1500x1100 -- "$media/captions.tavelin"
harness_wait_expr "s['screen'] == 'Editor' and s['duration'] > 59"
harness_click rail-captions
in_map caption-rows caption-row-0 || harness_fail "no caption list: $(harness_ask map)"
harness_click caption-row-0
row_begins
harness_keys space
watch_row captions-3000-playing "s['playing'] == True" 5
harness_keys space
harness_stop
echo "window never waits while it draws: ok"
