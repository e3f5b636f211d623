#!/usr/bin/env bash
# Voice-overs in the real editor on a private sound server: speech into the microphone from
# the playhead at 2.5 s lands on a new "Voiceover" track, a second take reuses it, a take cut
# at once is too short, five seconds of silence warn once and are still added, and undo takes
# the takes back one by one. TAVELIN_SHOT_DIR, when set, keeps the screenshot.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
source "$(dirname "$0")/pulse.sh"
harness_need xdotool ffmpeg ffprobe espeak-ng sox paplay
t="$HARNESS_TMP"
shots="${TAVELIN_SHOT_DIR:-$t}"
mkdir -p "$shots"
pulse_start "$t/pulse"
harness_xvfb 1600x1000x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_SCREEN=editor BREVEL_WINDOW=1600x1000 --
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 3"

espeak-ng -w "$t/speech.wav" "A voice over, spoken into the microphone."
sox -n -r 48000 -c 1 "$t/silence.wav" trim 0 5

# The playhead at 2.5 s: the start, two seconds, and half a second in frames.
fps="$(harness_ask project | python3 -c 'import json,sys; print(round(json.load(sys.stdin)["settings"]["fps"]))')"
right=()
for _ in $(seq $((fps / 2))); do right+=(Right); done
harness_keys Home shift+Right shift+Right "${right[@]}"
harness_wait_expr "abs(s['playhead'] - 2.5) < 0.02"

recordings="$(harness_state recordingsDir)"
harness_expect "recordings folder" "$recordings" "$HARNESS_HOME/Recordings"

take() {  # SOUND: records while SOUND plays into the microphone
  harness_click record
  harness_wait_state voiceover true
  paplay --device=mic "$1"
  harness_click record
  harness_wait_state voiceover false
}

# The first take, with a look at the Stop button while it records.
harness_click record
harness_wait_state voiceover true
ffmpeg -loglevel error -y -f x11grab -i "$DISPLAY" -frames:v 1 "$shots/voiceover-recording.png"
paplay --device=mic "$t/speech.wav"
harness_click record
harness_wait_state voiceover false
harness_wait_state undo 1
harness_ask project >"$t/one.json"
python3 - "$t/one.json" "$recordings" <<'PY' || harness_fail "the first take: $(cat "$t/one.json")"
import json, os, re, sys
p = json.load(open(sys.argv[1]))
track = p["tracks"][-1]
assert track["name"] == "Voiceover" and track["kind"] == "audio", track
clips = [c for c in p["clips"].values() if c["trackId"] == track["id"]]
assert len(clips) == 1, clips
clip = clips[0]
assert abs(clip["start"] - 2.5) < 0.02, clip["start"]
asset = p["assets"][clip["assetId"]]
assert asset["name"] == "Voiceover 1" and asset["hasAudio"] is True, asset
assert os.path.dirname(asset["src"]) == sys.argv[2], asset["src"]
name = os.path.basename(asset["src"])
assert re.fullmatch(r"Voiceover \d{4}-\d\d-\d\dT\d\d-\d\d-\d\d-\d{3}Z\.wav", name), name
PY
first="$(python3 -c 'import json,sys; p=json.load(open(sys.argv[1])); print([a["src"] for a in p["assets"].values() if a["name"]=="Voiceover 1"][0])' "$t/one.json")"
harness_expect "mono take" "$(ffprobe -v error -select_streams a:0 -show_entries stream=channels -of csv=p=0 "$first")" 1

# A second take reuses the track.
take "$t/speech.wav"
harness_wait_state undo 2
harness_ask project >"$t/two.json"
python3 - "$t/two.json" <<'PY' || harness_fail "the second take: $(cat "$t/two.json")"
import json, sys
p = json.load(open(sys.argv[1]))
names = sorted(a["name"] for a in p["assets"].values() if a["name"].startswith("Voiceover"))
assert names == ["Voiceover 1", "Voiceover 2"], names
assert [t["name"] for t in p["tracks"]].count("Voiceover") == 1
PY

# Stopped at once (the button, then play/pause, in one go): too short, and nothing changes.
xy="$(harness_point_of record 0.5 0.5)"
wid="$(harness_window)"
xdotool windowfocus --sync "$wid"
# shellcheck disable=SC2086
xdotool mousemove --window "$wid" $xy
# shellcheck disable=SC2086
harness_poll map 'all(abs(m["mouse"][i] * m["scale"] - float(a[i])) < 1 for i in (0, 1))' \
  'm["mouse"]' $xy >/dev/null || harness_fail "the pointer never reached the record button"
xdotool click 1 key space
harness_wait_state voiceover false
harness_wait_state notice "That recording was too short."
harness_wait_state undo 2

# Silence: the warning after about 3 s, and the take is still added.
harness_click record
harness_wait_state voiceover true
paplay --device=mic "$t/silence.wav"
harness_wait_state notice "We can't hear your microphone. Check it isn't muted (some laptops have a mic key), or pick it in the system's Sound settings."
harness_click record
harness_wait_state voiceover false
harness_wait_state undo 3

# Undo takes back one take at a time, and the track with the first.
for left in 2 1 0; do
  harness_keys ctrl+z
  harness_wait_state undo "$left"
done
harness_ask project >"$t/none.json"
python3 - "$t/none.json" <<'PY' || harness_fail "after undo: $(cat "$t/none.json")"
import json, sys
p = json.load(open(sys.argv[1]))
assert "Voiceover" not in [t["name"] for t in p["tracks"]]
assert not [a for a in p["assets"].values() if a["name"].startswith("Voiceover")]
PY
harness_stop
echo ok
