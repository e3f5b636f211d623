#!/usr/bin/env bash
# A hand-edited project file in the real editor: one clip kept under a key that is not its
# "id", a second clip with that same "id", and an asset under a key that is not its "id". The
# odd clip is selected by a click, cut with s and the cut undone; saving writes every key and
# "id" back as the file had them.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need xdotool

file="$HARNESS_TMP/hand.tavelin"
python3 - "$file" <<'PY'
import json, sys
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
crop = {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}
def clip(own_id, start):
    return {"type": "media", "id": own_id, "trackId": "video00001", "start": start,
            "duration": 5.0, "assetId": "a1", "sourceIn": start, "speed": 1.0, "volume": 1.0,
            "fadeIn": 0.0, "fadeOut": 0.0, "audioMuted": False, "transform": transform,
            "crop": crop}
project = {
    "schemaVersion": 1, "id": "handkeys01", "name": "Hand-edited",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "1920x1080", "fps": 30, "background": "#000000"},
    "assets": {"a1": {"id": "talk-file", "kind": "video", "name": "talk.mp4",
                      "duration": 10.0, "hasAudio": True, "src": "/nowhere/talk.mp4"}},
    "tracks": [{"id": "video00001", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
    "clips": {"clip000001": clip("handmade01", 0.0), "clip000002": clip("handmade01", 5.0)},
}
json.dump(project, open(sys.argv[1], "w"), indent=2)
PY
cp "$file" "$HARNESS_TMP/as-written.json"

# Whether the file holds the clips and assets exactly as written, keys and ids alike.
as_written() {
  python3 - "$file" "$HARNESS_TMP/as-written.json" <<'PY'
import json, sys
got, want = (json.load(open(p)) for p in sys.argv[1:3])
sys.exit(0 if got["clips"] == want["clips"] and got["assets"] == want["assets"] else 1)
PY
}

harness_xvfb 1440x900x24
editor_start QT_QPA_PLATFORM=xcb -- "$file"
harness_wait_expr "s['screen'] == 'Editor' and s['mainClips'] == ['clip000001', 'clip000002']"
wid="$(harness_window)"
harness_shot opened

editor_seek "$wid" 2.5
harness_click clip-clip000001
harness_wait_state selection clip000001
harness_keys s
harness_wait_expr "len(s['mainClips']) == 3 and s['undo'] == 1"
harness_get "$(harness_ask project)" clips.clip000001.id | grep -qx handmade01 ||
  harness_fail "the cut clip lost its id: $(harness_ask project)"
harness_shot cut

harness_keys ctrl+z
harness_wait_expr "s['mainClips'] == ['clip000001', 'clip000002'] and s['redo'] == 1"
harness_keys ctrl+s
harness_wait_state notice "Saved to hand.tavelin"
as_written || harness_fail "saving changed the keys or ids: $(cat "$file")"
harness_stop
[ "$HARNESS_STATUS" = 0 ] || harness_fail "the editor ended with $HARNESS_STATUS"
as_written || harness_fail "quitting changed the keys or ids: $(cat "$file")"
echo "ok"
