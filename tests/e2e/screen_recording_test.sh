#!/usr/bin/env bash
# A screen recording in the real editor on Xvfb with a private sound server: the setup from
# Home, the 3-2-1 window, the bar, speech into the microphone and a tone from the speakers, the
# stop key pressed while the editor is hidden, and the takes lined up in a new project that one
# undo empties again.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
source "$(dirname "$0")/pulse.sh"
harness_need xwininfo ffprobe espeak-ng sox
t="$HARNESS_TMP"

harness_xvfb 1600x1000x24
pulse_start "$t/pulse"
espeak-ng -w "$t/speech.wav" "This is the voice of the screen recording, loud and clear."
sox -n -r 48000 -c 2 "$t/tone.wav" synth 4 sine 660 vol 0.5

# The geometry of the top-level window of exactly that title: "x y w h", or nothing.
geometry_of() {  # TITLE
  local id
  id="$(xdotool search --name "^$1\$" 2>/dev/null | head -n1 || true)"
  [ -n "$id" ] || return 1
  xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

editor_start QT_QPA_PLATFORM=xcb PULSE_SERVER="$PULSE_SERVER" --
harness_wait_state screen Home
harness_click quick-screen
harness_wait_state recordMic true
harness_expect "computer sound" "$(harness_state recordSystem)" false
harness_expect "cursor effects" "$(harness_state recordCursorFx)" true
harness_wait_state cameraLooking false
harness_expect "no cameras" "$(harness_state cameraNames)" "[]"
m="$(harness_ask map)"
for id in screen-setup-scrim screen-setup screen-setup-x record-mic record-system \
    record-cursor-fx record-hide-app camera-choice record-camera-none stop-shortcut-note \
    screen-setup-cancel screen-start; do
  echo "$m" | grep -q "\"$id\"" || harness_fail "the setup has no $id"
done
harness_shot screen-setup
harness_click record-system
harness_wait_state recordSystem true
harness_click screen-start
harness_wait_state countdown 3
harness_expect "setup closed" "$(harness_state recordMic)" null
harness_until geometry_of "Tavelin countdown" >/dev/null || harness_fail "no countdown window"
harness_expect "countdown window" "$(geometry_of "Tavelin countdown")" "685 375 230 250"
harness_shot countdown
# The count's 2 and 1 last a second each, too short to catch on a loaded machine: the
# recording starting after it is what is waited for.
harness_wait_state recording true
harness_until geometry_of "Tavelin recording bar" >/dev/null || harness_fail "no bar window"
harness_expect "bar window" "$(geometry_of "Tavelin recording bar")" "635 48 330 98"
harness_wait_state bar "[635.0,48.0,330.0,98.0]"
harness_shot bar

paplay --device=mic "$t/speech.wav"
paplay "$t/tone.wav"
xdotool mousemove 1590 990 mousedown 1
sleep 0.5  # the press being recorded, not a wait for anything
xdotool mouseup 1
xdotool key ctrl+shift+2
harness_wait_state recording false
harness_wait_expr "s['screen'] == 'Editor' and s['undo'] == 1"
p="$(harness_ask project)"
python3 - "$p" <<'PY' || harness_fail "the project is not as recorded: $p"
import json, sys
p = json.loads(sys.argv[1])
assert p["name"] == "Screen recording", p["name"]
assert p["settings"]["aspect"] == "16:9", p["settings"]
names = sorted(a["name"] for a in p["assets"].values())
assert names == ["Screen recording 1", "Screen recording 1 (computer sound)",
                 "Screen recording 1 (voice)"], names
tracks = {t["id"]: t["name"] for t in p["tracks"]}
by_asset = {p["assets"][c["assetId"]]["name"]: c for c in p["clips"].values() if "assetId" in c}
assert tracks[by_asset["Screen recording 1 (voice)"]["trackId"]] == "Voiceover"
assert tracks[by_asset["Screen recording 1 (computer sound)"]["trackId"]] == "Computer sound"
assert by_asset["Screen recording 1"]["start"] == 0
screen = [a for a in p["assets"].values() if a["name"] == "Screen recording 1"][0]
assert screen["cursorTrack"].endswith(".cursor.json"), screen
PY
dir="$(harness_state recordingsDir)"
screen="$(ls "$dir"/Screen\ *.mp4 | grep -v camera | head -n1)"
stamp="${screen%.mp4}"
harness_expect "screen size" \
  "$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 "$screen")" \
  "1600,1000"
[ -s "$stamp voice.wav" ] || harness_fail "no voice file"
[ -s "$stamp computer sound.wav" ] || harness_fail "no computer sound file"
python3 - "$stamp.cursor.json" <<'PY' || harness_fail "the cursor track has no click"
import json, sys
track = json.load(open(sys.argv[1]))
assert any(abs(c["x"] - 1590 / 1600) < 0.01 for c in track["clicks"]), track["clicks"]
PY
harness_expect "options" "$(cat "$HARNESS_HOME/recording.json")" \
  '{"mic":true,"system":true,"cursor_fx":true,"hide_app":true}'
harness_expect "bar place" "$(cat "$HARNESS_HOME/recording-bar.json")" '[635.0,48.0]'
harness_keys ctrl+z
harness_wait_state undo 0
harness_expect "undone" "$(harness_get "$(harness_ask project)" clips)" "{}"

# A second recording from the Media drawer with the editor left on screen: the voice-over
# button starts nothing while it records, and the bar is dragged away. The bar's window is
# moved by the X server; the X events come in order, so once "bar" shows the new place the
# click on "record" before it has been handled.
harness_click rail-media
harness_click record-screen
harness_wait_state recordMic true
harness_click record-hide-app
harness_click screen-start
harness_wait_state recording true
harness_until geometry_of "Tavelin recording bar" >/dev/null || harness_fail "no bar window"
harness_click record
xdotool search --name "^Tavelin recording bar\$" windowmove 200 300
harness_wait_state bar "[200.0,300.0,330.0,98.0]"
harness_expect "no voice-over while recording" "$(harness_state voiceover)" false
harness_click stop-screen
harness_wait_state recording false
# The bar's place is written once the takes are finished, after "recording" turns false.
harness_until grep -qxF '[200.0,300.0]' "$HARNESS_HOME/recording-bar.json" ||
  harness_fail "the moved bar's place: $(cat "$HARNESS_HOME/recording-bar.json")"

# During a voice-over "record-screen" opens nothing.
harness_click record
harness_wait_state voiceover true
harness_click record-screen
harness_click record
harness_wait_state voiceover false
harness_expect "no setup during a voice-over" "$(harness_state recordMic)" null

# The next recording's bar opens where the last one ended.
harness_click record-screen
harness_wait_state recordMic true
harness_click screen-start
harness_wait_state recording true
harness_until geometry_of "Tavelin recording bar" >/dev/null || harness_fail "no bar window"
harness_expect "bar where it was left" "$(geometry_of "Tavelin recording bar")" "200 300 330 98"
harness_click stop-screen
harness_wait_state recording false
harness_stop
pulse_stop
