#!/usr/bin/env bash
# A clip opened in the editor and saved, then a tall copy exported as the editor exports: the file plays
# with both streams and the clip's length, and a wide copy of the project exports wide with
# the source's picture. Ctrl-C during an export leaves neither the file nor its partial.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
command -v ffmpeg >/dev/null || harness_fail "missing ffmpeg"
export_project="$HARNESS_BIN/../bench/export_project"
[ -x "$export_project" ] || harness_fail "missing $export_project"
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=10" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=10" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$media/clip.mp4"

editor_store_opened "$media/clip.mp4"
stored="$EDITOR_STORED"

python3 - "$stored" "$media" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
# The project took the clip's wide shape; a tall copy of it exports tall.
p["settings"]["aspect"] = "9:16"
json.dump(p, open(sys.argv[2] + "/saved.json", "w"))
p["settings"]["aspect"] = "16:9"
clips = p["clips"] if isinstance(p["clips"], list) else list(p["clips"].values())
for c in clips:
    if c.get("type") == "media" and "transform" in c:
        c["transform"]["scale"] = 1
json.dump(p, open(sys.argv[2] + "/wide.json", "w"))
PY

probe() { ffprobe -v error -select_streams "$2" -show_entries "$3" -of default=nw=1:nk=1 "$1"; }
check_file() {  # file width height
  [ "$(probe "$1" v:0 stream=codec_name,width,height | tr '\n' ' ')" = "h264 $2 $3 " ] ||
    harness_fail "$1: video is $(probe "$1" v:0 stream=codec_name,width,height | tr '\n' ' ')"
  [ "$(probe "$1" a:0 stream=codec_name,sample_rate,channels | tr '\n' ' ')" = "aac 48000 2 " ] ||
    harness_fail "$1: sound is $(probe "$1" a:0 stream=codec_name,sample_rate,channels)"
  python3 -c "import sys; d=float(sys.argv[1]); sys.exit(0 if abs(d-10)<=0.033 else 1)" \
    "$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$1")" ||
    harness_fail "$1 lasts $(ffprobe -v error -show_entries format=duration -of csv=p=0 "$1") s"
}

"$export_project" "$media/saved.json" "$media/saved.mp4" 2>"$media/saved.err" ||
  harness_fail "export failed: $(cat "$media/saved.err")"
check_file "$media/saved.mp4" 1080 1920

"$export_project" "$media/wide.json" "$media/wide.mp4" 2>"$media/wide.err" ||
  harness_fail "export failed: $(cat "$media/wide.err")"
grep -qx "export encoder: libx264 (processor)" "$media/wide.err" ||
  harness_fail "no encoder line: $(cat "$media/wide.err")"
check_file "$media/wide.mp4" 1920 1080
[ "$(probe "$media/wide.mp4" v:0 stream=r_frame_rate)" = "30/1" ] || harness_fail "frame rate"
# Long enough for two encoders on a big machine: still one stream of every frame, decoding
# times rising throughout.
[ "$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$media/wide.mp4" | tr '\n' ' ')" = \
  "video audio " ] || harness_fail "streams: $(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$media/wide.mp4")"
[ "$(probe "$media/wide.mp4" v:0 stream=nb_frames)" = "300" ] ||
  harness_fail "frames: $(probe "$media/wide.mp4" v:0 stream=nb_frames)"
probe "$media/wide.mp4" v:0 packet=dts | python3 -c "
import sys
d = [int(l) for l in sys.stdin if l.strip()]
sys.exit(0 if len(d) == 300 and all(a < b for a, b in zip(d, d[1:])) else 1)" ||
  harness_fail "video decoding times do not rise"
python3 - "$media/wide.mp4" <<'PY' || harness_fail "moov is not before mdat"
import sys
b = open(sys.argv[1], "rb").read()
sys.exit(0 if 0 <= b.find(b"moov") < b.find(b"mdat") else 1)
PY
ssim="$(ffmpeg -nostdin -i "$media/wide.mp4" -i "$media/clip.mp4" -lavfi ssim -f null - 2>&1 |
  sed -n 's/.*All:\([0-9.]*\).*/\1/p')"
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) >= 0.97 else 1)" "$ssim" ||
  harness_fail "SSIM to the source is $ssim"

# A stop: the first progress is reported before any frame, so wait for the partial file.
"$export_project" "$media/wide.json" "$media/stopped.mp4" 2>/dev/null &
pid=$!
for _ in $(seq 200); do [ -s "$media/stopped.part.mp4" ] && break; sleep 0.05; done
kill -INT "$pid"
wait "$pid" && harness_fail "a stopped export reported success"
[ ! -e "$media/stopped.mp4" ] || harness_fail "a stopped export left the target"
[ ! -e "$media/stopped.part.mp4" ] || harness_fail "a stopped export left its partial file"
if [ -n "${EXPORT_KEEP:-}" ]; then cp "$media/wide.json" "$media/wide.mp4" "$EXPORT_KEEP/"; fi
echo "ok"
