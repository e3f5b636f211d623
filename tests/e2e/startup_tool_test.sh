#!/usr/bin/env bash
# BREVEL_TOOL in the real program: beside BREVEL_OPEN's two 4-second videos each name selects
# its clip and opens its tool two seconds after start, and does what the name says; beside a
# project file opened instead it acts on that project's first clip.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg xdotool

media="$HARNESS_TMP/media"
mkdir -p "$media"
editor_video "$media/a.mp4" 4
editor_video "$media/b.mp4" 4
ffmpeg -loglevel error -y -f lavfi -i "color=c=orange:size=320x240" -frames:v 1 "$media/p.png"
two="$media/a.mp4,$media/b.mp4"

# The clip's stored record as the "project" reply holds it, by id.
clip_of() {  # ID
  python3 - "$(harness_ask project)" "$1" <<'PY'
import json, sys
clips = json.loads(sys.argv[1])["clips"]
print(json.dumps(clips[sys.argv[2]]))
PY
}
field() {  # JSON EXPR
  python3 -c 'import json, sys; c = json.loads(sys.argv[1]); print(eval(sys.argv[2]))' "$1" "$2"
}

# start NAME FILES COND: waits until the files are in and the state meets COND.
start() {
  harness_start BREVEL_OPEN="$2" BREVEL_TOOL="$1"
  harness_wait_expr "s['importing'] == 0 and len(s['mainClips']) >= 1 and $3"
  first="$(harness_get "$(harness_ask state)" mainClips.0)"
}

for row in "speed Speed" "volume Volume" "Speed Framing"; do
  set -- $row
  start "$1" "$two" "s['tool'] == '$2'"
  harness_expect "$1: selection" "$(harness_state selection)" "$first"
  harness_stop
done

start effect "$two" "s['tool'] == 'Effect'"
harness_expect "effect: selection" "$(harness_state selection)" "$first"
c="$(clip_of "$first")"
harness_expect "effect: kind" "$(field "$c" 'c["effect"]["kind"]')" glitch
harness_expect "effect: strength" "$(field "$c" 'c["effect"].get("strength", 1.0)')" 1.0
harness_stop

start fill "$two" "s['tool'] == 'Framing'"
harness_expect "fill: framed to fill" "$(field "$(clip_of "$first")" 'c.get("fillsFrame")')" True
harness_stop

start menu "$two" "s['tool'] is None and s['selection'] is not None"
harness_expect "menu: selection" "$(harness_state selection)" "$first"
harness_poll map '"context-menu" in m["items"]' >/dev/null || harness_fail "menu: no clip menu"
harness_stop

start look "$two" "s['tool'] == 'Look'"
harness_expect "look: filter" "$(field "$(clip_of "$first")" 'c["look"]["filter"]')" vintage
harness_stop

start cinematic "$two" "s['tool'] == 'Cinematic'"
harness_expect "cinematic: on" "$(field "$(clip_of "$first")" 'c.get("cinematic")')" True
harness_stop

harness_start BREVEL_OPEN="$two" BREVEL_TOOL=transition
harness_wait_expr "s['importing'] == 0 and len(s['mainClips']) == 2 and s['tool'] == 'Transition'"
second="$(harness_state mainClips.1)"
harness_expect "transition: selection" "$(harness_state selection)" "$second"
c="$(clip_of "$second")"
harness_expect "transition: kind" "$(field "$c" 'c["transitionIn"]["kind"]')" slide
harness_expect "transition: length" "$(field "$c" 'c["transitionIn"]["duration"]')" 1.0
harness_expect "transition: direction" "$(field "$c" 'c["transitionIn"]["direction"]')" up
harness_wait_expr "abs(s['playhead'] - ($(field "$c" 'c["start"]') + 0.5)) < 1e-6"
harness_stop

start transition "$media/a.mp4" "s['tool'] == 'Framing'"
harness_stop

start captions "$two" "s['tool'] == 'Framing'"
harness_wait_expr "s['panel'] == 'Captions' and (s['transcribing'] or s['captionsPending'] or s['captionsError'] is not None)"
harness_stop

start overlay "$two,$media/p.png" "s['tool'] == 'Framing'"
main_track="$(field "$(clip_of "$first")" 'c["trackId"]')"
harness_poll project 'any(m["assets"].get(c.get("assetId"), {}).get("kind") == "image" and c["trackId"] != a[0] for c in m["clips"].values())' '""' "$main_track" \
  >/dev/null || harness_fail "overlay: no picture above the main track"
harness_stop
# A project file opened in place of BREVEL_OPEN: BREVEL_TOOL still acts on its first clip two
# seconds after start.
harness_xvfb
editor_one_clip_project "$media/talk.tavelin" proj000001 Talk
editor_start QT_QPA_PLATFORM=xcb BREVEL_TOOL=speed -- "$media/talk.tavelin"
harness_wait_state screen Editor
harness_wait_expr "s['selection'] == 'clip000001' and s['tool'] == 'Speed'"
harness_stop
echo "start-up tool: ok"
