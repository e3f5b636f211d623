#!/usr/bin/env bash
# The Speed and Audio tabs in the real editor, in Advanced mode, on a 6 s clip whose sound is
# a stereo 1 kHz sine of peak 0.0707 (-23 LUFS) opened from the command line: evening out the
# loudness, the speed chips, a ramp preset and a press-drag on the ramp graph as one undo
# step. TAVELIN_SHOT_DIR, when set, keeps the screenshots of both tabs.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "testsrc=size=320x240:rate=30:duration=6" \
  -f lavfi -i "aevalsrc=0.0707*sin(2*PI*1000*t)|0.0707*sin(2*PI*1000*t):s=48000:d=6" \
  -pix_fmt yuv420p -c:a pcm_s16le -shortest "$media/tone.mov"

harness_xvfb 1440x900x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODE=advanced -- "$media/tone.mov"
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 1"
editor_close_notice
clip="$(harness_get "$(harness_ask state)" mainClips | python3 -c 'import json,sys; print(json.load(sys.stdin)[0])')"

# A field of the clip in the project reply, as compact JSON (null when absent): FIELD
clip_json() {
  harness_ask project | python3 -c '
import json, sys
c = json.load(sys.stdin)["clips"]
c = c if isinstance(c, dict) else {x["id"]: x for x in c}
print(json.dumps(c[sys.argv[1]].get(sys.argv[2]), separators=(",", ":")))' "$clip" "$1"
}

harness_click "clip-$clip"
harness_wait_state selection "$clip"

# Audio: the loudness chip measures the clip and sets its volume to reach -14 LUFS.
harness_click tab-audio
harness_poll map '"insp-volume-level" in m["items"]' >/dev/null || harness_fail "no loudness chip"
harness_click insp-volume-level
harness_wait_state notice "Levelled to −14 LUFS, the loudness YouTube, TikTok and Instagram play at."
python3 - "$(clip_json volume)" <<'PY' || harness_fail "volume $(clip_json volume), not 2.818 ± 3 %"
import sys
v = float(sys.argv[1])
assert abs(v - 2.818) <= 0.03 * 2.818, v
PY
harness_shot audio-tab
undo="$(harness_state undo)"

# Speed: "insp-speed-2" halves the clip's length; a preset writes its five speeds.
harness_click tab-speed
before="$(clip_json duration)"
harness_click insp-speed-2
harness_wait_state undo $((undo += 1))
python3 -c 'import sys; assert abs(float(sys.argv[1]) * 2 - float(sys.argv[2])) < 0.05' \
  "$(clip_json duration)" "$before" || harness_fail "2× gave $(clip_json duration) of $before"
harness_click ramp-slow-fast
harness_wait_state undo $((undo += 1))
harness_expect "slow → fast" "$(clip_json speedRamp)" "[0.4,0.5,1.0,2.0,3.0]"

# A press in the middle of the graph and a drag to its top: the middle point speeds up, the
# others stay, and the whole drag is one undo step.
read -r x y < <(harness_point_of ramp-graph 0.5 0.6)
read -r _ top < <(harness_point_of ramp-graph 0.5 0.05)
wid="$(harness_window)"
xdotool mousemove --window "$wid" --sync "$x" "$y" mousedown 1
xdotool mousemove --window "$wid" --sync "$x" "$top"
xdotool mouseup 1
harness_wait_state undo $((undo += 1))
python3 - "$(clip_json speedRamp)" <<'PY' || harness_fail "the drag gave $(clip_json speedRamp)"
import json, sys
r = json.loads(sys.argv[1])
assert len(r) == 5 and r[2] > 3.5, r
assert [r[0], r[1], r[3], r[4]] == [0.4, 0.5, 2.0, 3.0], r
PY
harness_shot ramp-graph
harness_keys ctrl+z
harness_wait_state undo $((undo -= 1))
harness_expect "undone drag" "$(clip_json speedRamp)" "[0.4,0.5,1.0,2.0,3.0]"
