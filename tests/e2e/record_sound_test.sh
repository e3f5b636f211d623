#!/usr/bin/env bash
# The microphone and the computer's sound recorded from a private PulseAudio server: speech
# into "mic", a tone and silence played to "speakers", a computer without parec and one
# without a sound server.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/pulse.sh"
harness_need espeak-ng sox ffprobe parec
probe="$HARNESS_BIN/tavelin_record_probe"
t="$HARNESS_TMP"
pulse_start "$t/pulse"
export HOME="$t/pulse"

# The probe's output so far; it prints a line every 0.5 s while it records.
wait_line() {  # FILE PATTERN
  harness_until grep -q "$2" "$1" || harness_fail "no '$2' in $(cat "$1")"
}
stream() {  # FILE KEY: ffprobe's value of the file's sound stream
  ffprobe -v error -select_streams a:0 -show_entries "stream=$2" -of csv=p=0 "$1"
}

# Speech into the microphone: a mono file at the device's own rate, loud, with a first sound.
espeak-ng -w "$t/speech.wav" "This is the voice of the recording, loud and clear."
"$probe" mic "$t/voice.wav" 5 >"$t/mic.out" 2>"$t/mic.err" &
mic=$!
wait_line "$t/mic.out" '^level '
paplay --device=mic "$t/speech.wav"
harness_ended "$mic"
[ "$HARNESS_ENDED" = "exit status 0" ] || harness_fail "mic: $HARNESS_ENDED: $(cat "$t/mic.err")"
grep -q '^first-sound true$' "$t/mic.out" || harness_fail "no first sound: $(cat "$t/mic.out")"
peak="$(sed -n 's/^peak //p' "$t/mic.out")"
python3 -c "import sys; sys.exit(float('$peak') <= 0.1)" || harness_fail "peak $peak"
harness_expect "voice channels" "$(stream "$t/voice.wav" channels)" 1
rate="$(stream "$t/voice.wav" sample_rate)"
[[ "$rate" =~ ^(44100|48000)$ ]] || harness_fail "voice rate $rate"
grep -q '^level .* silence true$' "$t/mic.out" && harness_fail "speech was taken for silence"

# A tone played by the computer, recorded at its level.
sox -n -r 48000 -c 2 "$t/tone.wav" synth 3 sine 440 vol 0.5
"$probe" system "$t/computer.wav" 5 >"$t/system.out" 2>"$t/system.err" &
sys=$!
wait_line "$t/system.out" '^heard '
paplay "$t/tone.wav"
harness_ended "$sys"
[ "$HARNESS_ENDED" = "exit status 0" ] || harness_fail "system: $HARNESS_ENDED: $(cat "$t/system.err")"
grep -q '^heard true$' "$t/system.out" || harness_fail "the tone was not heard"
grep -q '^warning' "$t/system.out" && harness_fail "a warning: $(cat "$t/system.out")"
harness_expect "computer channels" "$(stream "$t/computer.wav" channels)" 2
harness_expect "computer rate" "$(stream "$t/computer.wav" sample_rate)" 48000
played="$(sox "$t/tone.wav" -n stat 2>&1 | sed -n 's/^RMS *amplitude: *//p')"
got="$(sox "$t/computer.wav" -n trim 0.5 stat 2>&1 | sed -n 's/^Maximum amplitude: *//p')"
want="$(sox "$t/tone.wav" -n stat 2>&1 | sed -n 's/^Maximum amplitude: *//p')"
python3 -c "import math,sys; sys.exit(abs(20*math.log10(float('$got')/float('$want'))) > 1)" \
  || harness_fail "tone at $got, played at $want (rms $played)"

# Digital silence is not heard and gives no warning.
sox -n -r 48000 -c 2 "$t/silence.wav" trim 0 2
"$probe" system "$t/quiet.wav" 3 >"$t/quiet.out" 2>"$t/quiet.err" &
sys=$!
wait_line "$t/quiet.out" '^heard '
paplay "$t/silence.wav"
harness_ended "$sys"
[ "$HARNESS_ENDED" = "exit status 0" ] || harness_fail "quiet: $(cat "$t/quiet.err")"
grep -q '^heard true$' "$t/quiet.out" && harness_fail "silence was heard"
grep -q '^warning' "$t/quiet.out" && harness_fail "silence gave a warning"

# Without parec: the text that names it, and an empty WAV.
set +e
PATH="$t/nowhere" "$probe" system "$t/noparec.wav" 1 >"$t/noparec.out" 2>"$t/noparec.err"
code=$?
set -e
harness_expect "without parec" "$code" 1
harness_expect "without parec" "$(cat "$t/noparec.err")" \
  "The computer's sound can't be recorded here: it needs PulseAudio or PipeWire (the parec program)."
harness_expect "the empty take" "$(stat -c %s "$t/noparec.wav")" 44

# No sound server at all: one of the microphone's texts, and no file left open.
set +e
PULSE_SERVER="unix:$t/none" "$probe" mic "$t/nomic.wav" 1 >"$t/nomic.out" 2>"$t/nomic.err"
code=$?
set -e
harness_expect "without a server" "$code" 1
grep -qE '^(No microphone was found\.|No working microphone was found\. Plug one in, or choose one in the system.s sound settings, then try again\.|Couldn.t open the microphone: .+|Couldn.t start the microphone: .+)$' \
  "$t/nomic.err" || harness_fail "without a server: $(cat "$t/nomic.err")"
if [ -e "$t/nomic.wav" ]; then
  harness_expect "the unused take" "$(stat -c %s "$t/nomic.wav")" 44
fi
pulse_stop
echo ok
