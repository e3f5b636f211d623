#!/usr/bin/env bash
# A project whose three files were moved to another folder together is pointed at all of them
# with one pick: the asset menu's "Find this missing file…" and the file window's answer.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg dbus-send xdotool
export BREVEL_GPU=0

old="$HARNESS_TMP/old place"
new="$HARNESS_TMP/new place"
mkdir -p "$old" "$new"
editor_video "$new/talk.mp4" 2
ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=330:duration=2" "$new/music.wav"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=640x640" -frames:v 1 "$new/logo.png"
python3 - "$HARNESS_TMP/moved.json" "$old" <<'PY'
import json, os, sys
path, old = sys.argv[1:3]
def asset(i, kind, name, duration, **more):
    a = {"id": i, "kind": kind, "name": name, "duration": duration,
         "hasAudio": kind != "image", "src": os.path.join(old, name)}
    a.update(more)
    return a
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
json.dump({
    "schemaVersion": 1, "id": "movedfiles", "name": "Moved",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
    "assets": {"a1": asset("a1", "video", "talk.mp4", 2.0, width=320, height=240),
               "a2": asset("a2", "audio", "music.wav", 2.0),
               "a3": asset("a3", "image", "logo.png", 0.0, width=640, height=640)},
    "tracks": [{"id": "video00001", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
    "clips": {"clip000001": {"type": "media", "id": "clip000001", "trackId": "video00001",
                             "start": 0.0, "duration": 2.0, "assetId": "a1", "sourceIn": 0.0,
                             "speed": 1.0, "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0,
                             "audioMuted": False, "transform": transform,
                             "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}}},
}, open(path, "w"))
PY

has_owner() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop 2>/dev/null |
    grep -q "boolean true"
}
FAKE_PORTAL_OPEN="$new/music.wav" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log" \
  "$HARNESS_BIN/tavelin_fake_portal" 2>"$HARNESS_TMP/portal.err" &
HARNESS_PIDS+=($!)
harness_until has_owner || harness_fail "the fake portal did not take its name"

harness_xvfb 1600x1000x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x900 -- "$HARNESS_TMP/moved.json"
harness_wait_state screen Editor
# The notice of the missing files lies over where the menu opens: it is closed first.
harness_wait_expr "s['notice'] is not None and 'can\\'t be found' in s['notice']"
harness_close_notice
harness_click rail-media
harness_click asset-a2 3
harness_click menu-find-this-missing-file
harness_wait_state notice "Found 3 files. Everything in this project is back."
python3 - "$(harness_ask project)" "$new" <<'PY' || harness_fail "the relinked sources"
import json, os, sys
p, new = json.loads(sys.argv[1]), sys.argv[2]
assets = p["assets"] if isinstance(p["assets"], list) else list(p["assets"].values())
for a in assets:
    assert os.path.dirname(a["src"]) == new, a
PY
grep -q "^OpenFile" "$HARNESS_TMP/portal.log" || harness_fail "no file window was asked"
harness_expect undo "$(harness_state undo)" 1
harness_stop
echo ok
