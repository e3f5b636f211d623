#!/usr/bin/env bash
# Cameras through the test camera (an FFmpeg lavfi graph in BREVEL_TEST_CAMERA: this machine
# has no camera device): the list, a recording, the mirrored preview with the bubble's outline,
# and a camera recording that starts after the screen recording beside it.
source "$(dirname "$0")/harness.sh"
harness_need ffprobe
probe="$HARNESS_BIN/tavelin_record_probe"
t="$HARNESS_TMP"
graph='testsrc2=size=640x480:rate=30,realtime'
export BREVEL_TEST_CAMERA="$graph"

# The test camera first, then the device nodes of the folder when FFmpeg lists none.
mkdir -p "$t/dev"
touch "$t/dev/video0" "$t/dev/video0a"
"$probe" cameras "$t/dev" >"$t/cameras"
harness_expect "first camera" "$(head -n1 "$t/cameras")" "lavfi:$graph"$'\t'"Test camera"
grep -q "video0a" "$t/cameras" && harness_fail "video0a is no camera"

video() {  # FILE KEY
  ffprobe -v error -select_streams v:0 -show_entries "stream=$2" -of csv=p=0 "$1"
}
"$probe" camera "lavfi:$graph" "$t/camera.mp4" 2 >"$t/camera.out" 2>"$t/camera.err" ||
  harness_fail "camera: $(cat "$t/camera.err")"
harness_expect "camera size" "$(video "$t/camera.mp4" width)x$(video "$t/camera.mp4" height)" 640x480
harness_expect "camera rate" "$(video "$t/camera.mp4" r_frame_rate)" 30/1

# A camera whose left half is red and right half blue: the preview is mirrored, the circle's
# outside dimmed and its edge white.
split='color=c=red:s=640x480:r=30,drawbox=x=320:y=0:w=320:h=480:color=blue:t=fill,realtime'
"$probe" preview "lavfi:$split" 1 "$t/preview.ppm" circle 2 >"$t/preview.out" 2>"$t/preview.err" ||
  harness_fail "preview: $(cat "$t/preview.err")"
python3 - "$t/preview.ppm" <<'PY' || harness_fail "the preview is not the mirrored, outlined picture"
import sys
data = open(sys.argv[1], "rb").read()
head = data.split(b"\n", 3)
assert head[0] == b"P6" and head[1] == b"320 240", head[:2]
px = head[3]
def at(x, y):
    i = (y * 320 + x) * 3
    return tuple(px[i:i + 3])
r, g, b = at(180, 120)  # inside the circle, right of the middle: the source's left, red
assert r > 200 and b < 60, (r, g, b)
r, g, b = at(140, 120)  # inside, left of the middle: blue
assert b > 200 and r < 60, (r, g, b)
r, g, b = at(310, 120)  # outside the circle: red, dimmed to a third
assert 60 < r < 100 and b < 30, (r, g, b)
assert at(211, 120) == (255, 255, 255), at(211, 120)  # the edge, 51.6 px from the middle
PY

# Beside a screen recording, the camera starts later and has its own start instant.
harness_xvfb 640x480x24
"$probe" screen "$t/screen.mp4" 3 >"$t/screen.out" 2>"$t/screen.err" &
screen=$!
harness_until grep -q '^started ' "$t/screen.out" || harness_fail "no screen: $(cat "$t/screen.err")"
"$probe" camera "lavfi:$graph" "$t/beside.mp4" 1 >"$t/beside.out" 2>"$t/beside.err" ||
  harness_fail "camera beside: $(cat "$t/beside.err")"
harness_ended "$screen"
s="$(sed -n 's/^started //p' "$t/screen.out")"
c="$(sed -n 's/^started //p' "$t/beside.out")"
((c > s)) || harness_fail "the camera started at $c, the screen at $s"
echo ok
