#!/usr/bin/env bash
# Exports without the window, as the editor exports: a compound clip exports as the video and
# sound inside it, with the caption over it drawn; a truncated source stops the export with a
# line naming it; so does a source that never answers, after a wait. None of the failures
# leaves a file. And the headless frame tool draws a small clip at its box's size, and a clip
# with a transparent part over black, as the export does.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
command -v ffmpeg >/dev/null || harness_fail "missing ffmpeg"
export_project="$HARNESS_BIN/../bench/export_project"
compose="$HARNESS_BIN/../bench/compose_frame"
[ -x "$export_project" ] || harness_fail "missing $export_project"
[ -x "$compose" ] || harness_fail "missing $compose"
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
out="$HARNESS_TMP/out"
mkdir -p "$media" "$out"
ffmpeg -loglevel error -y -f lavfi -i "color=c=blue:size=320x180:rate=30:duration=4" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=4" \
  -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$media/blue.mp4"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=320x180:rate=25:duration=10" \
  -c:v libx264 "$media/long.mp4"
head -c 100000 "$media/long.mp4" >"$media/cut.mp4"
ffmpeg -loglevel error -y -f lavfi -i "color=c=white:size=640x360:rate=30:duration=2" \
  -pix_fmt yuv420p "$media/white.mp4"

# write PROJECT KIND SOURCE: "packed" holds SOURCE in a compound clip under a caption, "plain"
# shows SOURCE as it is, "half" shows it scaled into the left half of the frame.
write() {
  python3 - "$@" <<'PY'
import json, sys
path, kind, src = sys.argv[1:4]
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
crop = {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}
def clip(id, track, start, duration, asset, t=transform):
    return {"type": "media", "id": id, "trackId": track, "start": start, "duration": duration,
            "assetId": asset, "sourceIn": 0.0, "speed": 1.0, "volume": 1.0, "fadeIn": 0.0,
            "fadeOut": 0.0, "audioMuted": False, "transform": t, "crop": crop}
track = lambda id, kind, name: {"id": id, "kind": kind, "name": name, "muted": False,
                                "solo": False, "locked": False, "hidden": False}
assets = {"a1": {"id": "a1", "kind": "video", "name": src.rsplit("/", 1)[-1], "duration": 4.0,
                 "hasAudio": True, "src": src}}
clips = {}
extra = {}
if kind == "packed":
    assets["compound:k1"] = {"id": "compound:k1", "kind": "video", "name": "Compound 1",
                             "duration": 4.0, "hasAudio": True, "src": "local:compound"}
    clips["comp000001"] = dict(clip("comp000001", "video00001", 0.0, 4.0, "compound:k1"),
                               origin="compound")
    extra["compounds"] = {"k1": {"name": "Compound 1",
                                 "tracks": [track("inner00001", "video", "Video 1")],
                                 "clips": [clip("innerclip1", "inner00001", 0.0, 4.0, "a1")]}}
    clips["capt000001"] = {
        "type": "caption", "id": "capt000001", "trackId": "text000001", "start": 0.0,
        "duration": 4.0, "words": [{"text": "HELLO", "start": 0.0, "end": 4.0}],
        "preset": "", "style": {"color": "#ffffff", "fontSize": 120}, "highlightColor": "",
        "transform": dict(transform, y=0.8)}
elif kind == "half":
    clips["clip000001"] = clip("clip000001", "video00001", 0.0, 2.0, "a1",
                               dict(transform, x=0.25, scale=0.5))
else:
    clips["clip000001"] = clip("clip000001", "video00001", 0.0, 4.0, "a1")
project = {
    "schemaVersion": 1, "id": "flat000001", "name": "Flat",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000", "magnetic": False},
    "assets": assets,
    "tracks": [track("text000001", "text", "Text"), track("video00001", "video", "Video 1")],
    "clips": clips,
}
project.update(extra)
json.dump(project, open(path, "w"))
PY
}

# The compound clip: blue where it is, the tone heard, the caption's words drawn.
write "$media/packed.json" packed "$media/blue.mp4"
"$export_project" "$media/packed.json" "$out/packed.mp4" 2>"$out/packed.err" ||
  harness_fail "the compound's export failed: $(cat "$out/packed.err")"
ffmpeg -loglevel error -y -ss 2 -i "$out/packed.mp4" -frames:v 1 -vf scale=320:180 \
  -f rawvideo -pix_fmt rgb24 "$out/packed.rgb"
python3 - "$out/packed.rgb" <<'PY'
import sys
px = open(sys.argv[1], "rb").read()
w, h = 320, 180
at = lambda x, y: px[(y * w + x) * 3:(y * w + x) * 3 + 3]
r, g, b = at(160, 40)
assert b > 150 and r < 80 and g < 80, f"the compound's picture is {r, g, b}, not blue"
band = [at(x, y) for y in range(int(h * 0.7), int(h * 0.9)) for x in range(w)]
bright = sum(1 for p in band if min(p) > 180)
assert bright > 20, f"no caption drawn: {bright} white pixels in its band"
PY
volume="$(ffmpeg -hide_banner -i "$out/packed.mp4" -af volumedetect -f null - 2>&1 |
  sed -n 's/.*mean_volume: \(-*[0-9.]*\) dB.*/\1/p')"
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > -40 else 1)" "${volume:--100}" ||
  harness_fail "the compound's export is silent (mean volume ${volume:-none} dB)"

# A truncated source: exit 1, a line naming it, nothing left behind.
write "$media/cut.json" plain "$media/cut.mp4"
if "$export_project" "$media/cut.json" "$out/cut.mp4" 2>"$out/cut.err"; then
  harness_fail "the export of a truncated source succeeded"
fi
grep -qF "cut.mp4 can't be read, so the export stopped." "$out/cut.err" ||
  harness_fail "the failure does not name the file: $(cat "$out/cut.err")"
[ -z "$(ls "$out" | grep '^cut\.' | grep -v '^cut\.err$' || true)" ] ||
  harness_fail "a file was left: $(ls "$out")"

# A source that never answers (a pipe nobody writes) opens, so it is not refused as missing;
# the export waits on it only so long, then stops naming it, and nothing is left.
mkfifo "$media/share.mp4"
write "$media/share.json" plain "$media/share.mp4"
code=0
"$export_project" "$media/share.json" "$out/share.mp4" 2>"$out/share.err" || code=$?
[ "$code" = 1 ] || harness_fail "the export of a pipe ended with $code: $(cat "$out/share.err")"
grep -qF "share.mp4 can't be read, so the export stopped." "$out/share.err" ||
  harness_fail "the pipe's export did not name it: $(cat "$out/share.err")"
[ -z "$(ls "$out" | grep '^share\.' | grep -v '^share\.err$' || true)" ] ||
  harness_fail "a file was left: $(ls "$out")"

# The frame tool and the export agree on a clip whose right half is transparent: black under
# it, the canvas opaque, as the export writes it.
ffmpeg -loglevel error -y -f lavfi -i "color=c=white:size=320x180:rate=30:duration=4,format=rgba,geq=r=255:g=255:b=255:a='if(lt(X,160),255,0)'" \
  -c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le "$media/alpha.mov"
write "$media/alpha.json" plain "$media/alpha.mov"
"$compose" "$media/alpha.json" 1.0 "$out/alpha.png" || harness_fail "compose_frame failed"
"$export_project" "$media/alpha.json" "$out/alpha.mp4" 2>"$out/alpha.err" ||
  harness_fail "export failed: $(cat "$out/alpha.err")"
ffmpeg -loglevel error -y -i "$out/alpha.png" -f rawvideo -pix_fmt rgba "$out/composed.rgba"
ffmpeg -loglevel error -y -ss 1 -i "$out/alpha.mp4" -frames:v 1 -f rawvideo -pix_fmt rgb24 \
  "$out/exported.rgb"
python3 - "$out/composed.rgba" "$out/exported.rgb" <<'PY'
import sys
a, b = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
w, h = 1920, 1080
assert len(a) == w * h * 4 and len(b) == w * h * 3, (len(a), len(b))
clear = [i for i in range(3, len(a), 4) if a[i] != 255]
assert not clear, f"{len(clear)} composed pixels are not opaque"
right = (540 * w + 1500)
assert tuple(a[right * 4:right * 4 + 3]) == (0, 0, 0), tuple(a[right * 4:right * 4 + 4])
assert max(b[right * 3:right * 3 + 3]) < 20, tuple(b[right * 3:right * 3 + 3])
left = (540 * w + 400)
assert min(a[left * 4:left * 4 + 3]) > 240 and min(b[left * 3:left * 3 + 3]) > 220
PY

# The frame tool and the export agree on a small clip scaled into half the frame.
write "$media/half.json" half "$media/white.mp4"
"$compose" "$media/half.json" 1.0 "$out/half.png" || harness_fail "compose_frame failed"
"$export_project" "$media/half.json" "$out/half.mp4" 2>"$out/half.err" ||
  harness_fail "export failed: $(cat "$out/half.err")"
ffmpeg -loglevel error -y -i "$out/half.png" -f rawvideo -pix_fmt gray "$out/composed.gray"
ffmpeg -loglevel error -y -ss 1 -i "$out/half.mp4" -frames:v 1 -f rawvideo -pix_fmt gray \
  "$out/exported.gray"
python3 - "$out/composed.gray" "$out/exported.gray" <<'PY'
import sys
a, b = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
assert len(a) == len(b) == 1920 * 1080, (len(a), len(b))
# The clip fills the left half: 960 x 540 of white, centred at a quarter of the width.
assert a[540 * 1920 + 480] > 200 and a[540 * 1920 + 100] > 200, "compose_frame drew it small"
bad = sum(1 for x, y in zip(a, b) if abs(x - y) > 2)
assert bad < len(a) // 200, f"{bad} pixels differ by more than 2 levels"
PY
echo ok
