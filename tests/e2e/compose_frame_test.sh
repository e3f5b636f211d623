#!/usr/bin/env bash
# A clip opened in the editor and saved, then given a black-and-white look by hand in the
# saved project: the frame composed at a time is the clip's picture in grey, and without the
# look it keeps its colours.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
command -v ffmpeg >/dev/null || harness_fail "missing ffmpeg"
compose="$HARNESS_BIN/../bench/compose_frame"
[ -x "$compose" ] || harness_fail "missing $compose"

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=640x360:rate=30:duration=2" \
  -pix_fmt yuv420p "$media/clip.mp4"

editor_store_opened "$media/clip.mp4"
stored="$EDITOR_STORED"

python3 - "$stored" "$media" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
json.dump(p, open(sys.argv[2] + "/plain.json", "w"))
clips = p["clips"] if isinstance(p["clips"], list) else list(p["clips"].values())
media = [c for c in clips if c.get("type") == "media"]
assert len(media) == 1, clips
media[0]["look"] = {"filter": "bw", "strength": 1}
json.dump(p, open(sys.argv[2] + "/grey.json", "w"))
PY

"$compose" "$media/grey.json" 1.0 "$media/grey.png" || harness_fail "compose_frame failed"
"$compose" "$media/plain.json" 1.0 "$media/plain.png" || harness_fail "compose_frame failed"
for name in grey plain; do
  ffmpeg -loglevel error -y -i "$media/$name.png" -f rawvideo -pix_fmt rgb24 "$media/$name.rgb"
done
python3 - "$media" <<'PY'
import sys
d = sys.argv[1]
grey = open(d + "/grey.rgb", "rb").read()
plain = open(d + "/plain.rgb", "rb").read()
assert len(grey) == len(plain) and len(grey) > 0
px = [grey[i:i + 3] for i in range(0, len(grey), 3)]
off = [p for p in px if max(p) - min(p) > 1]
assert not off, f"{len(off)} pixels are not grey, first {list(off[0])}"
# The clip fits the portrait frame's width; its middle row is the picture.
row = px[960 * 1080:961 * 1080]
assert sum(max(p) for p in row) / len(row) > 40, "the grey frame is black"
coloured = sum(1 for i in range(0, len(plain), 3) if max(plain[i:i + 3]) - min(plain[i:i + 3]) > 40)
assert coloured > len(px) // 10, "without the look the frame has no colour"
PY
echo "ok"
