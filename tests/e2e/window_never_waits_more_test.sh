#!/usr/bin/env bash
# The window never waits, more rows: the Stop of a screen recording with camera and
# microphone, the Report dialog's details with a 384 KB log, Home from a project whose file
# can't be written yet (a named pipe nobody writes, held where the project file is), and an
# edit that moves the words of a project with 3,000 captions. While each runs, "state" answers within a second every time
# it is asked and "perf" reports stallWorstMs of at most 100 ms; each row ends with its result
# and the window still answering. The figures are printed, one line a row.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
source "$(dirname "$0")/pulse.sh"
source "$(dirname "$0")/stall_rows.sh"
harness_need ffmpeg python3 xdotool espeak-ng
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
mkdir -p "$media"
has() { harness_poll map 'a[0] in m["items"]' '' "$1" >/dev/null || harness_fail "no $1"; }

harness_xvfb 1600x1000x24

# ---- Stop of a screen recording with camera and microphone, from the editor's Media drawer.
pulse_start "$HARNESS_TMP/pulse"
espeak-ng -w "$media/speech.wav" "This is the voice of the screen recording, loud and clear."
editor_video "$media/c.mp4" 2
editor_start QT_QPA_PLATFORM=xcb PULSE_SERVER="$PULSE_SERVER" \
  BREVEL_TEST_CAMERA="testsrc2=size=640x480:rate=30,realtime" -- "$media/c.mp4"
harness_wait_expr 's["duration"] > 0'
editor_close_notice
harness_click rail-media
harness_click record-screen
harness_wait_state cameraLooking false
harness_wait_state recordMic true
harness_click record-camera-0
harness_wait_state cameraLook true
undo="$(harness_state undo)"
harness_click screen-start
harness_wait_state recording true
paplay --device=mic "$media/speech.wav"
row_begins
harness_click stop-screen
watch_row screen-stop-camera-mic "s['recording'] == False and s['undo'] == $undo + 1"
p="$(harness_ask project)"
python3 - "$p" <<'PY' || harness_fail "the takes did not arrive in one step: $p"
import json, sys
p = json.loads(sys.argv[1])
names = sorted(a["name"] for a in p["assets"].values() if a["name"].startswith("Screen recording"))
assert names == ["Screen recording 1", "Screen recording 1 (camera)",
                 "Screen recording 1 (voice)"], names
PY
harness_stop
pulse_stop

# ---- The Report dialog's details with a 384 KB log.
editor_start QT_QPA_PLATFORM=xcb --
harness_wait_state screen Home
# The details read the last 128 KB of app.log and the last 256 KB of crash.log: both full. The
# log stays under the size at which the program starts a new one.
python3 - "$HARNESS_HOME" <<'PY'
import sys
root = sys.argv[1]
with open(root + "/app.log", "a") as f:
    for i in range(250 * 1024 // 64):
        f.write(f"2026-01-01T00:00:00.000Z line {i:08d} of a long log, kept to its end\n")
    f.write("2026-01-01T00:00:00.000Z the last line of the log\n")
with open(root + "/crash.log", "w") as f:
    while f.tell() < 256 * 1024:
        f.write("Tavelin 1.0.0 on linux \u00b7 2026-01-01T00:00:00.000Z\npanicked at a.cpp:1:1:\nboom\n\n")
PY
harness_click menu-Help
has menu-item-report-a-problem-
row_begins
harness_click menu-item-report-a-problem-
watch_row report-details-384k "'report-window' in m['items'] and 'the last line of the log' in (s['reportDetails'] or '')"
harness_stop

# ---- Home from a project whose file waits: the save reads the old file first, and here it is
# a named pipe nobody writes. Home shows at once; the project is listed once written.
python3 - "$media/slow.tavelin" "$media/c.mp4" <<'PY'
import json, sys
path, clip = sys.argv[1:3]
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
json.dump({
    "schemaVersion": 1, "id": "slowfolder1", "name": "Slow folder",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
    "assets": {"a1": {"id": "a1", "kind": "video", "name": "c.mp4", "duration": 2.0,
                      "hasAudio": True, "width": 320, "height": 240, "src": clip}},
    "tracks": [{"id": "video00001", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
    "clips": {"clip000001": {"type": "media", "id": "clip000001", "trackId": "video00001",
                             "start": 0.0, "duration": 2.0, "assetId": "a1", "sourceIn": 0.0,
                             "speed": 1.0, "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0,
                             "audioMuted": False, "transform": transform,
                             "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}}},
}, open(path, "w"))
PY
editor_start QT_QPA_PLATFORM=xcb -- "$media/slow.tavelin"
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 1"
editor_close_notice
# An edit, so that Home has something to save.
harness_click clip-clip000001
harness_wait_state selection clip000001
harness_keys Delete
harness_wait_expr "len(s['mainClips']) == 0"
# The project file becomes a pipe held open for writing and never written.
rm "$media/slow.tavelin"
mkfifo "$media/slow.tavelin"
(exec sleep infinity >"$media/slow.tavelin") &
holder=$!
HARNESS_PIDS+=($holder)
row_begins
harness_click back
# Home answers for three seconds while the save waits on the pipe.
watch_row home-slow-folder "s['screen'] == 'Home'" 3
# The pipe ends; the save goes on and Home lists the project once it is written.
kill "$holder"
cat "$media/slow.tavelin" >/dev/null 2>&1 &
harness_wait_expr "s['screen'] == 'Home' and s['recents'] >= 1"
[ -p "$media/slow.tavelin" ] && harness_fail "the project file was not written"
harness_stop

# ---- An edit that takes words away from an hour of speech captioned in 3,000 lines of three
# words, as the editor makes them. The timeline shows the editor's usual 28 px a second, so
# the frame after the edit holds a minute of clips and the row measures the edit.
python3 - "$media/captioned.tavelin" "$media/c.mp4" <<'PY'
import json, sys
path, clip = sys.argv[1:3]
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
def track(tid, kind, name):
    return {"id": tid, "kind": kind, "name": name, "muted": False, "solo": False,
            "locked": False, "hidden": False}
clips = {}
for i in range(360):
    cid = f"cut{10000 + i}"
    clips[cid] = {"type": "media", "id": cid, "trackId": "video00001", "start": i * 10.0,
                  "duration": 10.0, "assetId": "talk", "sourceIn": i * 10.0, "speed": 1.0,
                  "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0, "audioMuted": False,
                  "transform": transform,
                  "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}}
for i in range(3000):
    cid = f"cap{10000 + i}"
    clips[cid] = {"type": "caption", "id": cid, "trackId": "text00001", "start": i * 1.2,
                  "duration": 1.2, "origin": "auto", "preset": "auto", "style": {},
                  "highlightColor": "#ffd400", "transform": transform,
                  "words": [{"text": f"word{i * 3 + w}", "start": w * 0.4,
                             "end": w * 0.4 + 0.35, "asset": "talk",
                             "srcStart": (i * 3 + w) * 0.4,
                             "srcEnd": (i * 3 + w) * 0.4 + 0.35} for w in range(3)]}
words = [{"text": f"word{i}", "start": i * 0.4, "end": i * 0.4 + 0.35, "confidence": 0.93}
         for i in range(9000)]
json.dump({
    "schemaVersion": 1, "id": "captioned01", "name": "An hour of captions",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
    "assets": {"talk": {"id": "talk", "kind": "video", "name": "talk.mp4", "duration": 3600.0,
                        "hasAudio": True, "width": 320, "height": 240, "src": clip}},
    "tracks": [track("text00001", "text", "Captions"), track("video00001", "video", "Video 1")],
    "clips": clips,
    "transcripts": {"talk": {"language": "en", "words": words}},
    "view": {"zoom": 28, "scrollX": 0},
}, open(path, "w"))
PY
editor_start QT_QPA_PLATFORM=xcb -- "$media/captioned.tavelin"
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 360"
editor_close_notice
harness_click clip-cut10000
harness_wait_state selection cut10000
undo="$(harness_state undo)"
row_begins
# The first ten seconds go, and with them the 25 words heard there.
harness_keys Delete
watch_row captions-3000-edit "len(s['mainClips']) == 359 and s['undo'] == $undo + 1"
# The project is megabytes: it goes through a file, not the argument list.
harness_ask project >"$media/edited.json"
python3 - "$media/edited.json" <<'PY' || harness_fail "the captions did not follow the words"
import json, sys
p = json.load(open(sys.argv[1]))
caps = [c for c in p["clips"].values() if c["type"] == "caption"]
texts = {w["text"] for c in caps for w in c["words"]}
assert not any(f"word{i}" in texts for i in range(25)), "a word of the cut clip kept its caption"
assert "word25" in texts and "word8999" in texts, sorted(texts)[:5]
PY
harness_stop

echo "ok"
