#!/usr/bin/env bash
# The export dialog end to end, on a private session bus whose file chooser answers from the
# environment: a wide clip in a tall project, ctrl+e, the Shorts choice and its
# size line, then Export: the file is the clip's middle band between black bars, with sound.
# A second export of the same name goes beside the first without touching it; a third one,
# kept on screen against Escape and stopped while it runs, leaves nothing.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg ffprobe dbus-send sha256sum
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
out="$HARNESS_TMP/out"
mkdir -p "$media" "$out"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=10" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=10" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$media/c.mp4"

harness_fake_portal FAKE_PORTAL_SAVE="$out/c.mp4" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"

# A tall project holding the wide clip as it was placed, unframed: a new project made from the
# clip itself would take the clip's own shape.
python3 - "$media/tall.json" "$media/c.mp4" <<'PY'
import json, sys
path, clip = sys.argv[1:3]
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
json.dump({
    "schemaVersion": 1, "id": "tallexport", "name": "Untitled",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "9:16", "fps": 30, "background": "#000000"},
    "assets": {"a1": {"id": "a1", "kind": "video", "name": "c.mp4", "duration": 10.0,
                      "width": 1920, "height": 1080, "hasAudio": True, "src": clip}},
    "tracks": [{"id": "video00001", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False},
               {"id": "audio00001", "kind": "audio", "name": "Audio 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
    "clips": {"clip000001": {"type": "media", "id": "clip000001", "trackId": "video00001",
                             "start": 0.0, "duration": 10.0, "assetId": "a1", "sourceIn": 0.0,
                             "speed": 1.0, "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0,
                             "audioMuted": False, "transform": transform,
                             "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}}},
}, open(path, "w"))
PY

harness_xvfb 1600x1000x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x900 -- "$media/tall.json"
state() { harness_get "$(harness_ask state)" "$1"; }
expect() {  # WHAT GOT WANT
  [ "$2" = "$3" ] || harness_fail "$1: got $2, wanted $3"
}
for _ in $(seq 200); do [ "$(state duration)" != 0 ] && break; sleep 0.05; done
expect "the clip's project" "$(state aspect)" Portrait

harness_press 300 200 ctrl+e
harness_wait_state export '{"phase":"choose"}'
s="$(harness_ask state)"
expect exportSide "$(harness_get "$s" exportSide)" 1080
expect exportFps "$(harness_get "$s" exportFps)" 0
expect exportFormat "$(harness_get "$s" exportFormat)" Mp4
expect exportLevel "$(harness_get "$s" exportLevel)" High
size=""
for _ in $(seq 600); do
  size="$(state exportSize)"
  [[ "$size" =~ ^"00:10 long · about "[0-9.]+" MB"$ ]] && break
  [ "$size" = "00:10 long · working out the size…" ] || harness_fail "size line: $size"
  sleep 0.1
done
[[ "$size" =~ ^"00:10 long · about "[0-9.]+" MB"$ ]] || harness_fail "no estimate: $size"

# The dialog as drawn: five tiles, the chosen one with the accent border.
map="$(harness_ask map)"
wid="$(harness_window)"
ffmpeg -loglevel error -y -f x11grab -window_id "$wid" -i "$DISPLAY" -frames:v 1 \
  "$out/choose.png"
if [ -n "${EXPORT_SHOT_DIR:-}" ]; then cp "$out/choose.png" "$EXPORT_SHOT_DIR/"; fi
ffmpeg -loglevel error -y -i "$out/choose.png" -f rawvideo -pix_fmt rgb24 "$HARNESS_TMP/shot.rgb"
python3 - "$map" "$HARNESS_TMP/shot.rgb" "$(xdotool getwindowgeometry "$wid" |
  sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')" <<'PY' || harness_fail "the tiles as drawn"
import json, sys
m = json.loads(sys.argv[1])
raw = open(sys.argv[2], "rb").read()
width = int(sys.argv[3])
items, s = m["items"], m["scale"]
# "platform-limits-N" are the tiles' limits lines.
tiles = [k for k in items if k.startswith("platform-") and k[len("platform-"):].isdigit()]
assert sorted(tiles) == [f"platform-{i}" for i in range(5)], tiles
def pixel(x, y):
    i = (int(y * s) * width + int(x * s)) * 3
    return tuple(raw[i:i + 3])
def near(a, b):
    return all(abs(p - q) <= 24 for p, q in zip(a, b))
accent = (0x7C, 0x5C, 0xFF)
for i in range(5):
    x, y, w, h = items[f"platform-{i}"][:4]  # the visible box, then the whole one
    # The 1 px top border lands on a whole pixel row within a pixel of the box's top.
    rows = [pixel(x + w / 2, y + d) for d in (-1, -0.5, 0, 0.5, 1)]
    want = accent if i == 1 else (0x2A, 0x2E, 0x37)
    assert any(near(p, want) for p in rows), (i, rows)
    assert i == 1 or not any(near(p, accent) for p in rows), (i, rows)
PY

# Rising progress, then the finished file.
harness_click export-go
harness_wait_state export.phase rendering
last=0
rose=""
for _ in $(seq 1200); do
  s="$(harness_ask state)"
  phase="$(harness_get "$s" export.phase)"
  [ "$phase" = rendering ] || break
  p="$(harness_get "$s" export.progress)"
  python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) >= float(sys.argv[2]) else 1)" \
    "$p" "$last" || harness_fail "progress fell from $last to $p"
  python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > float(sys.argv[2]) else 1)" \
    "$p" "$last" && rose=yes
  last="$p"
  sleep 0.05
done
expect "the first export" "$(harness_get "$s" export)" "{\"phase\":\"done\",\"path\":\"$out/c.mp4\"}"
[ -n "$rose" ] || harness_fail "the progress never rose"
# The project's name is proposed.
grep -q "SaveFile Untitled.mp4" "$HARNESS_TMP/portal.log" || harness_fail "the proposed name: $(cat "$HARNESS_TMP/portal.log")"

probe() { ffprobe -v error -select_streams "$2" -show_entries "$3" -of default=nw=1:nk=1 "$1"; }
f="$out/c.mp4"
expect video "$(probe "$f" v:0 stream=codec_name,width,height,r_frame_rate | tr '\n' ' ')" \
  "h264 1080 1920 30/1 "
expect sound "$(probe "$f" a:0 stream=codec_name,sample_rate,channels | tr '\n' ' ')" "aac 48000 2 "
python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - 10) <= 0.05 else 1)" \
  "$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$f")" ||
  harness_fail "it lasts $(ffprobe -v error -show_entries format=duration -of csv=p=0 "$f") s"
python3 - "$f" <<'PY' || harness_fail "moov is not before mdat"
import sys
b = open(sys.argv[1], "rb").read()
sys.exit(0 if 0 <= b.find(b"moov") < b.find(b"mdat") else 1)
PY
# The wide picture fills the width: 1080 x 607.5 in the middle, black above and below.
ssim="$(ffmpeg -nostdin -ss 5 -i "$f" -ss 5 -i "$media/c.mp4" -frames:v 1 -lavfi \
  "[0:v]crop=1080:600:0:660[a];[1:v]scale=1080:608,crop=1080:600:0:4[b];[a][b]ssim" \
  -f null - 2>&1 | sed -n 's/.*All:\([0-9.]*\).*/\1/p')"
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) >= 0.9 else 1)" "${ssim:-0}" ||
  harness_fail "SSIM of the middle band is $ssim"
for band in "1080:600:0:0" "1080:600:0:1320"; do
  luma="$(ffmpeg -nostdin -ss 5 -i "$f" -frames:v 1 -vf "crop=$band,signalstats,metadata=print" \
    -f null - 2>&1 | sed -n 's/.*lavfi.signalstats.YAVG=\([0-9.]*\).*/\1/p' | head -1)"
  python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 24 else 1)" "${luma:-255}" ||
    harness_fail "the bar $band is not black (mean luma $luma)"
done
first_sum="$(sha256sum "$f" | cut -d' ' -f1)"

# Again under the same name: the new file goes beside the first.
harness_click export-another
harness_wait_state export '{"phase":"choose"}'
harness_click export-go
for _ in $(seq 1200); do
  [ "$(state export.phase)" = done ] && break
  sleep 0.05
done
expect "the second export" "$(state export.path)" "$out/c (2).mp4"
expect "the first file" "$(sha256sum "$f" | cut -d' ' -f1)" "$first_sum"

# A third one, stopped while it runs: 4K, so it is still running when the stop comes.
harness_click export-another
harness_wait_state export '{"phase":"choose"}'
harness_click export-more
harness_click quality-4k
harness_wait_state exportSide 2160
harness_click export-go
harness_wait_state export.phase rendering
# Escape while it runs leaves the dialog on screen.
harness_keys Escape
[ "$(state export)" != null ] || harness_fail "Escape closed the export under way"
harness_poll map '"export-window" in m["items"]' >/dev/null ||
  harness_fail "Escape took the export dialog away"
harness_click export-x
harness_click export-stop-close
harness_wait_state export null
expect notice "$(state notice)" "Export stopped. Nothing was saved."
for _ in $(seq 100); do
  ls "$out" | grep -q part || break
  sleep 0.1
done
expect "files left" "$(LC_ALL=C ls "$out" | grep -v '\.png$' | tr '\n' '|')" "c (2).mp4|c.mp4|"
harness_stop
echo ok
