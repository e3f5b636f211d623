#!/usr/bin/env bash
# Paste look in the real editor: three clips, the first at speed 2 and half volume. Copy look
# from its clip menu, ctrl+a and alt+ctrl+v open the chooser with its six part rows; with no
# part ticked Paste does nothing; with Speed and Sound ticked it gives the other two clips the
# first one's speed and volume in one undo step; Escape closes the chooser and changes nothing.
# Then "Save this look" on a clip with a look writes "My look 1.json" into the add-ons folder.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need xdotool

file="$HARNESS_TMP/three.tavelin"
python3 - "$file" <<'PY'
import json, sys
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
crop = {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}
clips = {}
for i in range(3):
    cid = f"clip00000{i + 1}"
    clips[cid] = {"type": "media", "id": cid, "trackId": "video00001", "start": 4.0 * i,
                  "duration": 4.0, "assetId": "a1", "sourceIn": 0.0,
                  "speed": 2.0 if i == 0 else 1.0, "volume": 0.5 if i == 0 else 1.0,
                  "fadeIn": 0.0, "fadeOut": 0.0, "audioMuted": False, "transform": transform,
                  "crop": crop}
clips["clip000001"]["look"] = {"filter": "warm", "strength": 1.0}
project = {
    "schemaVersion": 1, "id": "pastelook1", "name": "Paste look",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "1920x1080", "fps": 30, "background": "#000000"},
    "assets": {"a1": {"id": "a1", "kind": "video", "name": "talk.mp4", "duration": 60.0,
                      "hasAudio": True, "src": "/nowhere/talk.mp4"}},
    "tracks": [{"id": "video00001", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
    "clips": clips,
}
json.dump(project, open(sys.argv[1], "w"))
PY

# A field of every clip, in id order: FIELD
fields() {
  harness_ask project | python3 -c '
import json, sys
c = json.load(sys.stdin)["clips"]
c = c if isinstance(c, dict) else {x["id"]: x for x in c}
print(" ".join(f"{float(c[k][sys.argv[1]]):g}" for k in sorted(c)))' "$1"
}
in_map() { harness_poll map "all(k in m['items'] for k in a[0].split())" '' "$1" >/dev/null; }
not_in_map() { harness_poll map "not any(k in m['items'] for k in a[0].split())" '' "$1" >/dev/null; }

harness_xvfb
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODE=advanced -- "$file"
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 3"

harness_click clip-clip000001 3
harness_click menu-copy-look
# The "Look copied" notice would lie over the sheet's lower rows.
harness_wait_expr "s['notice'] is not None"
harness_close_notice
harness_keys ctrl+a alt+ctrl+v
rows="paste-part-colour paste-part-framing paste-part-crop paste-part-sound paste-part-speed paste-part-transition"
in_map "paste-look-scrim paste-look-cancel paste-look-apply $rows" ||
  harness_fail "alt+ctrl+v drew no chooser with its six rows"
undo0="$(harness_state undo)"

# Nothing ticked: Paste is inert and the chooser stays.
harness_click paste-part-colour
harness_click paste-part-framing
harness_click paste-part-crop
harness_click paste-look-apply
harness_keys
in_map paste-look-scrim || harness_fail "Paste with nothing ticked closed the chooser"
harness_expect "speeds after an inert Paste" "$(fields speed)" "2 1 1"
harness_expect "undo after an inert Paste" "$(harness_state undo)" "$undo0"

# Speed and Sound: both other clips take them, in one step.
harness_click paste-part-speed
harness_click paste-part-sound
harness_click paste-look-apply
not_in_map paste-look-scrim || harness_fail "Paste left the chooser open"
harness_wait_expr "s['undo'] == $undo0 + 1"
harness_expect "speeds" "$(fields speed)" "2 2 2"
harness_expect "volumes" "$(fields volume)" "0.5 0.5 0.5"

# Escape with the chooser open closes it, and nothing else changes.
harness_keys alt+ctrl+v
in_map paste-look-scrim || harness_fail "the chooser did not open again"
harness_keys Escape
not_in_map paste-look-scrim || harness_fail "Escape left the chooser open"
harness_expect "undo after Escape" "$(harness_state undo)" "$((undo0 + 1))"
[ "$(harness_state selection)" != null ] || harness_fail "Escape took the selection as well"

# Save this look: the first clip's look becomes My look 1 in the add-ons folder.
harness_keys Escape
harness_click clip-clip000001
harness_wait_state selection clip000001
harness_click tab-colour
harness_click insp-look-save
look="$HARNESS_HOME/Add-ons/looks/My look 1.json"
harness_until test -f "$look" || harness_fail "no look file at $look"
python3 - "$look" <<'PY' || harness_fail "the look file holds $(cat "$look")"
import json, sys
text = open(sys.argv[1]).read()
assert "\n" not in text and ": " not in text, text
assert json.loads(text) == {"look": {"filter": "warm", "strength": 1.0}, "name": "My look 1"}, text
assert list(json.loads(text)) == ["look", "name"], text
PY
harness_wait_state notice "Saved as “My look 1”. It's in Look for every project (rename the file in the add-ons folder to rename it)."
harness_stop
echo "ok"
