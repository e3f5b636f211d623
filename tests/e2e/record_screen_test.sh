#!/usr/bin/env bash
# The screen recorder on private X servers: the recorded size, 30 frames a second at most, the
# index before the pictures, the pointer in the picture only when asked, the texts of a
# missing display, a stop right after the start, and an X server that goes while recording.
source "$(dirname "$0")/harness.sh"
harness_need ffprobe ffmpeg xdotool
probe="$HARNESS_BIN/tavelin_record_probe"
t="$HARNESS_TMP"

video() {  # FILE KEY: ffprobe's value of the file's video stream
  ffprobe -v error -select_streams v:0 -show_entries "stream=$2" -of csv=p=0 "$1"
}
# The top-level boxes of an MP4 in order.
boxes() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at, names = 0, []
while at + 8 <= len(data):
    size, kind = struct.unpack(">I4s", data[at:at + 8])
    if size == 1:
        size = struct.unpack(">Q", data[at + 8:at + 16])[0]
    names.append(kind.decode("latin-1"))
    if size < 8:
        break
    at += size
print(" ".join(names))
PY
}
record() {  # OUT SECONDS [pointer]: the probe's lines in OUT.out
  "$probe" screen "$@" >"$1.out" 2>"$1.err" || harness_fail "screen $*: $(cat "$1.err")"
  grep -q '^warning' "$1.out" && harness_fail "screen $*: $(cat "$1.out")"
  return 0
}

# Without DISPLAY the grabber opens ":0.0"; with no server there, the start says so.
if [ ! -e /tmp/.X11-unix/X0 ]; then
  set +e
  env -u DISPLAY "$probe" screen "$t/none.mp4" 1 >"$t/none.out" 2>"$t/none.err"
  code=$?
  set -e
  harness_expect "no display" "$code" 1
  grep -qE '^Couldn.t start recording the screen \(.+\)\. On a Mac, allow Screen Recording for this app in System Settings → Privacy & Security\.$' \
    "$t/none.err" || harness_fail "no display: $(cat "$t/none.err")"
fi

harness_xvfb 1365x768x24
record "$t/odd.mp4" 1
harness_expect "odd width" "$(video "$t/odd.mp4" width)x$(video "$t/odd.mp4" height)" 1364x768

harness_xvfb 2560x1440x24
record "$t/big.mp4" 3
harness_expect "big screen" "$(video "$t/big.mp4" width)x$(video "$t/big.mp4" height)" 1920x1080
harness_expect "frame rate" "$(video "$t/big.mp4" r_frame_rate)" 30/1
frames="$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
  -of csv=p=0 "$t/big.mp4")"
length="$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$t/big.mp4")"
# One picture per 1/30 s slot at most, whatever the machine's pace.
python3 -c "import sys; sys.exit(not (2 <= $frames <= $length * 30 + 1))" \
  || harness_fail "$frames frames in $length s"
[[ "$(boxes "$t/big.mp4")" == *"moov"*"mdat"* ]] || harness_fail "boxes: $(boxes "$t/big.mp4")"

# A stop right after the start still gives a playable file and no warning.
record "$t/quick.mp4" 0
ffprobe -v error "$t/quick.mp4" || harness_fail "the quick take does not play"

# The pointer: drawn with the flag, left out without it. The two takes differ only around it.
xdotool mousemove 400 300
record "$t/with.mp4" 1 pointer
record "$t/without.mp4" 1
crop() {  # FILE X Y: a 32x32 grey patch of the first picture, in 1920x1080 pixels
  ffmpeg -v error -i "$1" -frames:v 1 -vf "crop=32:32:$2:$3,format=gray" -f rawvideo - \
    | od -An -tu1 -v
}
differ() {  # X Y: the mean difference of the two takes there
  python3 - <(crop "$t/with.mp4" "$1" "$2") <(crop "$t/without.mp4" "$1" "$2") <<'PY'
import sys
a = [int(v) for v in open(sys.argv[1]).read().split()]
b = [int(v) for v in open(sys.argv[2]).read().split()]
print(sum(abs(x - y) for x, y in zip(a, b)) / max(len(a), 1))
PY
}
# The screen is 2560 wide: the pointer's place (400, 300) is (300, 225) in the picture.
near="$(differ 284 209)"
far="$(differ 1200 800)"
python3 -c "import sys; sys.exit(not ($near > 8 and $far < 2))" \
  || harness_fail "pointer patch differs by $near, a far patch by $far"

# The X server goes while recording: the recording ends by itself and keeps what it has.
"$probe" screen "$t/gone.mp4" 60 >"$t/gone.out" 2>"$t/gone.err" &
gone=$!
harness_until grep -q '^started ' "$t/gone.out" || harness_fail "no start: $(cat "$t/gone.err")"
harness_until test -s "$t/gone.mp4" || harness_fail "nothing written"
kill -KILL "$XVFB_PID"
harness_ended "$gone"
[ "$HARNESS_ENDED" = "exit status 0" ] || harness_fail "gone: $HARNESS_ENDED: $(cat "$t/gone.err")"
grep -q '^finished true$' "$t/gone.out" || harness_fail "not finished: $(cat "$t/gone.out")"
grep -q "^path $t/gone.mp4\$" "$t/gone.out" || harness_fail "no path: $(cat "$t/gone.out")"
grep -q '^warning .' "$t/gone.out" || harness_fail "no warning: $(cat "$t/gone.out")"
echo ok
