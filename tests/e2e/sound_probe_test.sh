#!/usr/bin/env bash
# The sound probe from the command line: loudness, beats, alignment and cuts on files made with
# ffmpeg and sox, and its errors (standard error, exit 1, nothing on standard output).
set -euo pipefail
bin="${TAVELIN_BIN:?TAVELIN_BIN must name the folder of the built programs}"
probe="$bin/tavelin_sound_probe"
for tool in ffmpeg sox; do command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }; done
tmp="$(mktemp -d /tmp/tavelin-sound-probe-XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
near() {  # near VALUE WANT TOLERANCE
  python3 -c 'import sys; v, w, t = map(float, sys.argv[1:]); sys.exit(abs(v - w) > t)' "$@"
}

sine='0.70710678*sin(2*PI*1000*t)'
ffmpeg -nostdin -y -f lavfi -i "aevalsrc=$sine|$sine:s=48000:d=3" -c:a pcm_f32le "$tmp/sine.wav" \
  2>/dev/null
out="$("$probe" loudness "$tmp/sine.wav" 0 3)"
[[ "$out" =~ ^-?[0-9]+\.[0-9]{2}$ ]] || fail "loudness printed '$out'"
near "$out" -3.0 0.05 || fail "sine loudness $out"
[ "$("$probe" loudness "$tmp/sine.wav" 0 0.39)" = none ] || fail "0.39 s is not none"

sox -n -r 44100 -c 1 "$tmp/clicks.wav" synth 0.01 sine 1000 pad 0 0.49 repeat 39
"$probe" beats "$tmp/clicks.wav" 60 >"$tmp/beats"
read -r word tempo <"$tmp/beats"
[ "$word" = tempo ] || fail "beats began with '$word'"
near "$tempo" 120 1 || fail "tempo $tempo"
tail -n +2 "$tmp/beats" | grep -vqE '^[0-9]+\.[0-9]{4}$' && fail "a beat line is not a time"
[ "$(tail -n +2 "$tmp/beats" | wc -l)" -ge 35 ] || fail "too few beats"

ffmpeg -nostdin -y -f lavfi -i "anoisesrc=c=pink:a=0.5:seed=3:r=8000:d=12" -ac 1 "$tmp/a.wav" \
  2>/dev/null
sox "$tmp/a.wav" "$tmp/b.wav" trim 3
[ "$("$probe" align "$tmp/a.wav" "$tmp/b.wav")" = 3.0000 ] || fail "align gave the wrong offset"
[ "$("$probe" align "$tmp/b.wav" "$tmp/a.wav")" = -3.0000 ] || fail "align backwards"

# Camera 1 speaks for the first 4 s, camera 0 for the next 6.
tone='0.5*sin(2*PI*300*t)'
ffmpeg -nostdin -y -f lavfi -i "aevalsrc=$tone*(0.02+gte(t\,4)):s=8000:d=10" "$tmp/cam0.wav" \
  2>/dev/null
ffmpeg -nostdin -y -f lavfi -i "aevalsrc=$tone*(0.02+lt(t\,4)):s=8000:d=10" "$tmp/cam1.wav" \
  2>/dev/null
"$probe" cuts 2 "$tmp/cam0.wav" "$tmp/cam1.wav" >"$tmp/cuts"
[ "$(wc -l <"$tmp/cuts")" = 2 ] || fail "cuts: $(cat "$tmp/cuts")"
[ "$(head -n1 "$tmp/cuts")" = "0 1" ] || fail "first cut: $(head -n1 "$tmp/cuts")"
read -r index camera < <(tail -n1 "$tmp/cuts")
[ "$camera" = 0 ] && [ "$index" -ge 350 ] && [ "$index" -le 450 ] || fail "second cut $index $camera"

# Errors: a message, exit 1, and no answer.
touch "$tmp/empty"
for args in "loudness $tmp/missing.wav 0 1" "loudness $tmp/sine.wav zero 1" "beats $tmp/empty 10" \
  "align $tmp/a.wav $tmp/missing.wav" "cuts 2 $tmp/missing.wav" "raise nowindow" "raise -5" \
  "frobnicate" ""; do
  set +e
  # shellcheck disable=SC2086
  "$probe" $args >"$tmp/out" 2>"$tmp/err"
  code=$?
  set -e
  [ "$code" = 1 ] || fail "'$args' exited with $code"
  [ -s "$tmp/err" ] || fail "'$args' said nothing on standard error"
  [ ! -s "$tmp/out" ] || fail "'$args' printed $(cat "$tmp/out")"
done
grep -q "missing.wav" <("$probe" loudness "$tmp/missing.wav" 0 1 2>&1 || true) \
  || fail "the error does not name the file"
echo ok
