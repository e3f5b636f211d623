#!/usr/bin/env bash
# The bar above the timeline and the track headers under a real pointer, in Advanced mode on
# the start-up project (main clips 0-9, 9-20 and 20-27.5 s, playhead at 12): which header
# switches each track shows, split, the magnet's two messages, deleting and bringing back the
# main track's clips, a locked track refusing a drag, and the microphone button without a
# microphone. TAVELIN_SHOT_DIR, when set, keeps the screenshots.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
harness_need python3 xdotool ffmpeg

harness_xvfb 1600x1000x24
harness_start BREVEL_SCREEN=editor BREVEL_MODE=advanced BREVEL_WINDOW=1600x1000
wid="$(harness_window)"
# "updatedAt" is the time of the last save, which the autosave may reach between two asks.
project_json() {
  harness_ask project |
    python3 -c 'import json, sys; p = json.load(sys.stdin); p.pop("updatedAt", None); print(json.dumps(p, sort_keys=True))'
}

harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 3"
harness_poll map '"track-hide-0" in m["items"]' >/dev/null || harness_fail "no track headers in the map"
map="$(harness_ask map)"
python3 - "$map" <<'PY' || harness_fail "the header switches are not the ones each track gets"
import json, sys
items = json.loads(sys.argv[1])["items"]
for id in ["track-hide-0", "track-lock-0", "track-delete-0", "track-mute-1", "track-hide-1",
           "track-mute-2", "tl-split", "tl-magnet", "tl-mic", "tl-timecode", "tl-play"]:
    assert id in items, id
for id in ["track-mute-0", "track-hide-2"]:
    assert id not in items, id
PY
harness_shot toolbar-and-headers

harness_click tl-split
harness_wait_expr "len(s['mainClips']) == 4 and s['undo'] == 1"

harness_click tl-magnet
harness_wait_expr "s['notice'] == 'Magnet off: clips stay where you put them, and deleting leaves a gap.'"
harness_click tl-magnet
harness_wait_expr "(s['notice'] or '').startswith('Magnet on: ') and s['undo'] == 3"

harness_click track-delete-1
harness_wait_expr "s['mainClips'] == [] and (s['notice'] or '').startswith('The main track is emptied')"
harness_press 5 5 ctrl+z
harness_wait_expr "len(s['mainClips']) == 4"

# Drags the second main clip 80 px to the right by the real pointer.
drag_second() {
  local id cx cy step
  id="$(harness_get "$(harness_ask state)" mainClips.1)"
  read -r cx cy <<<"$(python3 - "$(harness_ask map)" "clip-$id" <<'PY'
import json, sys
m = json.loads(sys.argv[1])
b = m["items"][sys.argv[2]]
s = m["scale"]
print(int((b[0] + b[2] * 0.5) * s), int((b[1] + b[3] * 0.6) * s))
PY
)"
  xdotool mousemove --window "$wid" --sync "$cx" "$cy" mousedown 1
  for step in 20 40 60 80; do xdotool mousemove --window "$wid" --sync $((cx + step)) "$cy"; done
  xdotool mouseup 1
  harness_press 5 5
}

# The same drag on the unlocked track changes the project; undone, then locked.
project_json >"$HARNESS_TMP/unlocked.json"
drag_second
project_json >"$HARNESS_TMP/dragged.json"
! cmp -s "$HARNESS_TMP/unlocked.json" "$HARNESS_TMP/dragged.json" \
  || harness_fail "a drag on the unlocked track changed nothing"
harness_press 5 5 ctrl+z
harness_wait_expr "s['undo'] == 3 and s['redo'] == 1"

harness_click track-lock-1
# Taken once the lock is saved, whose save stamps "updatedAt".
harness_wait_expr "s['undo'] == 4 and s['saved']"
harness_shot locked-track
project_json >"$HARNESS_TMP/before.json"
drag_second
project_json >"$HARNESS_TMP/after.json"
cmp -s "$HARNESS_TMP/before.json" "$HARNESS_TMP/after.json" \
  || harness_fail "a drag on a locked track changed the project"

harness_click tl-mic
harness_wait_expr "(s['notice'] or '').endswith(\" Plug one in, or pick it in the system's Sound settings, then press the microphone again.\") and s['voiceover'] is False"
harness_shot no-microphone
harness_stop
echo ok
