#!/usr/bin/env bash
# A compound clip under a real pointer, in Advanced mode: its menu opens it, a split inside and
# the way back make one undo step whose entry holds both halves, and the project written to the
# projects folder while inside is the whole project, not the compound's own timeline.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need python3 xdotool

media="$HARNESS_TMP/media"
mkdir -p "$media"
# The talk's file exists, so opening the project shows no missing-files notice over the menus.
: >"$media/talk.mp4"
python3 - "$media/compound.tavelin" "$media/talk.mp4" <<'PY'
import json, sys
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
crop = {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}
def clip(id, track, start, duration, asset):
    return {"type": "media", "id": id, "trackId": track, "start": start, "duration": duration,
            "assetId": asset, "sourceIn": 0.0, "speed": 1.0, "volume": 1.0, "fadeIn": 0.0,
            "fadeOut": 0.0, "audioMuted": False, "transform": transform, "crop": crop}
track = lambda id, kind, name: {"id": id, "kind": kind, "name": name, "muted": False,
                                "solo": False, "locked": False, "hidden": False}
project = {
    "schemaVersion": 1, "id": "cmpd000001", "name": "Compound",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000", "magnetic": True},
    "assets": {
        "a1": {"id": "a1", "kind": "video", "name": "talk.mp4", "duration": 60.0,
               "hasAudio": False, "src": sys.argv[2]},
        "compound:k1": {"id": "compound:k1", "kind": "video", "name": "Compound 1",
                        "duration": 8.0, "hasAudio": False, "src": "local:compound"}},
    "tracks": [track("text000001", "text", "Text"), track("video00001", "video", "Video 1"),
               track("audio00001", "audio", "Audio 1")],
    "clips": {"comp000001": dict(clip("comp000001", "video00001", 0.0, 8.0, "compound:k1"),
                                 origin="compound"),
              "tail000001": clip("tail000001", "video00001", 8.0, 4.0, "a1")},
    "compounds": {"k1": {"name": "Compound 1",
                         "tracks": [track("inner00001", "video", "Video 1")],
                         "clips": [clip("innerclip1", "inner00001", 0.0, 8.0, "a1")]}},
}
json.dump(project, open(sys.argv[1], "w"))
PY

harness_xvfb
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODE=advanced -- "$media/compound.tavelin"
wid="$(harness_window)"


harness_wait_expr "s['screen'] == 'Editor' and s['mainClips'] == ['comp000001', 'tail000001']"
harness_ask project >"$HARNESS_TMP/start.json"
open_compound() {
  read -r x y <<<"$(harness_point_of clip-comp000001 0.3 0.6)"
  xdotool mousemove --window "$wid" --sync "$x" "$y" click 3
  read -r x y <<<"$(harness_point_of menu-open-the-compound-clip 0.5 0.5)"
  xdotool mousemove --window "$wid" --sync "$x" "$y" click 1
  harness_point_of compound-back 0.5 0.5 >/dev/null
  harness_wait_expr "s['mainClips'] == ['innerclip1'] and s['undo'] == 0"
}
back_out() {
  read -r x y <<<"$(harness_point_of compound-back 0.5 0.5)"
  xdotool mousemove --window "$wid" --sync "$x" "$y" click 1
  harness_wait_expr "s['mainClips'] == ['comp000001', 'tail000001']"
}

# In and out again with nothing changed: no step, the project as it was (its compound has no
# sound).
open_compound
back_out
harness_expect "a visit that changed nothing" "$(harness_state undo)" 0
harness_ask project >"$HARNESS_TMP/visited.json"
# "updatedAt" is the time of the last save, which a visit may or may not have reached by now.
for f in start visited; do
  python3 -c 'import json, sys; p = json.load(open(sys.argv[1])); p.pop("updatedAt", None); print(json.dumps(p))' \
    "$HARNESS_TMP/$f.json" >"$HARNESS_TMP/$f-kept.json"
done
cmp -s "$HARNESS_TMP/start-kept.json" "$HARNESS_TMP/visited-kept.json" ||
  harness_fail "a visit that changed nothing changed the project: $(cat "$HARNESS_TMP/visited.json")"

open_compound

# The playhead to 3 s on the ruler, then S.
read -r tx ty <<<"$(harness_point_of timeline 0 0)"
s="$(harness_ask state)"
rx="$(python3 -c "import json,sys; s=json.loads(sys.argv[1]); m=json.loads(sys.argv[2]); print(int((s['timeX0'] + 3 * s['zoom']) * m['scale']))" "$s" "$(harness_ask map)")"
xdotool mousemove --window "$wid" --sync "$rx" $((ty + 12)) click 1
harness_wait_expr "abs(s['playhead'] - 3) < 0.2"
harness_press 5 5 s
harness_wait_expr "len(s['mainClips']) == 2"

# While inside, the saved project is the whole one: the stored file naming the compound clip
# comes to hold the outer tracks and both halves.
stored_whole() {
  stored="$(grep -lF comp000001 "$HARNESS_DATA"/*.json 2>/dev/null | head -1 || true)"
  [ -n "$stored" ] && python3 - "$stored" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
ids = [t["id"] for t in p["tracks"]]
sys.exit(0 if ids == ["text000001", "video00001", "audio00001"] and
         len(p["compounds"]["k1"]["clips"]) == 2 else 1)
PY
}
stored=""
harness_until stored_whole || true
python3 - "$stored" <<'PY' || harness_fail "the file written inside the compound lost the outer project"
import json, sys
p = json.load(open(sys.argv[1]))
assert [t["id"] for t in p["tracks"]] == ["text000001", "video00001", "audio00001"], p["tracks"]
assert set(p["clips"]) == {"comp000001", "tail000001"}, list(p["clips"])
assert len(p["compounds"]["k1"]["clips"]) == 2
PY

back_out
harness_expect "the visit with a split" "$(harness_state undo)" 1
harness_ask project >"$HARNESS_TMP/after.json"
python3 - "$HARNESS_TMP/after.json" <<'PY' || harness_fail "the compound's entry does not hold both halves"
import json, sys
p = json.loads(open(sys.argv[1]).read())
assert len(p["compounds"]["k1"]["clips"]) == 2, p["compounds"]
PY
harness_stop
echo ok
