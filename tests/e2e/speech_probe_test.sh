#!/usr/bin/env bash
# The speech probe on the editor's own code: which part of a long asset is listened to, and
# the mono reads of a range and of a file's start, on sound made with ffmpeg at run time.
set -euo pipefail
bin="${TAVELIN_BIN:?TAVELIN_BIN must name the folder of the built programs}"
probe="$bin/tavelin_speech_probe"
command -v ffmpeg >/dev/null || { echo "missing ffmpeg"; exit 1; }
tmp="$(mktemp -d /tmp/tavelin-speech-probe-XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# range: asset duration, then sourceIn,duration,speed of each clip.
while IFS='|' read -r args want; do
  # shellcheck disable=SC2086
  got="$("$probe" range $args)"
  [ "$got" = "$want" ] || fail "range $args gave '$got', not '$want'"
done <<'EOF'
1200 120,180,1|115.000 305.000
1200 30,810,1|none
540 120,60,1|none
1200 60,30,2 300,10,1|55.000 315.000
600 100,20,1|95.000 125.000
599.9 100,20,1|none
1200 1195,20,1|1190.000 1200.000
1200 100,0,1|none
1200|none
EOF

# A 20 s tone at 16 kHz, the same in both channels.
ffmpeg -nostdin -y -f lavfi -i "aevalsrc=0.5*sin(2*PI*220*t)|0.5*sin(2*PI*220*t):s=16000:d=20" \
  "$tmp/tone.wav" 2>/dev/null
read -r count rms <<<"$("$probe" read "$tmp/tone.wav" 16000 2 5)"
[ "$count" = 48000 ] || fail "a 3 s read held $count samples"
python3 -c "import sys; sys.exit(abs(float('$rms') - 0.5 / 2 ** 0.5) > 0.01)" ||
  fail "tone rms $rms"
# To before from reads nothing.
[ "$("$probe" read "$tmp/tone.wav" 16000 5 2)" = "0 0.000000" ] || fail "a reversed range read"
# Asked past the end: what the file has, no error.
read -r count rms <<<"$("$probe" read "$tmp/tone.wav" 16000 18 30)"
[ "$count" -le 32000 ] && [ "$count" -ge 31000 ] || fail "a read past the end gave $count"
[ "$("$probe" read-file "$tmp/tone.wav" 16000 0)" = "0 0.000000" ] || fail "0 s decoded"
read -r count rms <<<"$("$probe" read-file "$tmp/tone.wav" 16000 1.5)"
[ "$count" = 24000 ] || fail "read-file gave $count"

# Opposite channels mix to silence.
ffmpeg -nostdin -y -f lavfi -i "aevalsrc=0.5*sin(2*PI*300*t)|-0.5*sin(2*PI*300*t):s=16000:d=2" \
  "$tmp/opposite.wav" 2>/dev/null
read -r count rms <<<"$("$probe" read "$tmp/opposite.wav" 16000 0 2)"
python3 -c "import sys; sys.exit(float('$rms') > 0.001)" || fail "opposite channels rms $rms"

# Bad input: standard error and exit 1.
if "$probe" read "$tmp/missing.wav" 16000 0 1 >"$tmp/out" 2>"$tmp/err"; then
  fail "a missing file read"
fi
[ -s "$tmp/err" ] && [ ! -s "$tmp/out" ] || fail "the error went to the wrong place"
if "$probe" range x >/dev/null 2>&1; then fail "a bad duration was taken"; fi
if "$probe" range 1200 1,2 >/dev/null 2>&1; then fail "a clip of two numbers was taken"; fi
echo "speech probe: ok"
