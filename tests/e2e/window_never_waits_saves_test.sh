#!/usr/bin/env bash
# The window never waits on a save: Ctrl+S, Save As, Save draft, opening a recent card,
# Duplicate and Rename, each first while the file it writes or reads is a named pipe nobody
# writes, then on a long project (20 MB of words) that is read and written whole. While each
# runs, "state" answers within a second every time it is asked and "perf" reports
# stallWorstMs of at most 100 ms; each row ends with its message. The figures are printed,
# one line a row.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
source "$(dirname "$0")/stall_rows.sh"
harness_need ffmpeg python3 xdotool dbus-send
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
data="$HARNESS_TMP/data"
mkdir -p "$media" "$data"
harness_xvfb 1600x1000x24
editor_video "$media/talk.mp4" 2

# A project of one clip whose transcript holds MB megabytes of words.
long_project() {  # PATH MB
  python3 - "$1" "$2" "$media/talk.mp4" <<'PY'
import json, sys
path, mb, video = sys.argv[1], int(sys.argv[2]), sys.argv[3]
words = [{"text": "w" * 1000, "start": float(i), "end": i + 0.5} for i in range(mb * 1024)]
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
crop = {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}
json.dump({
    "schemaVersion": 1, "id": "saves00001", "name": "Long talk",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
    "assets": {"talk": {"id": "talk", "kind": "video", "name": "talk.mp4", "duration": 2.0,
                        "hasAudio": True, "width": 320, "height": 240, "src": video}},
    "tracks": [{"id": "video00001", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
    "clips": {"talkclip01": {"type": "media", "id": "talkclip01", "trackId": "video00001",
                             "start": 0.0, "duration": 2.0, "assetId": "talk", "sourceIn": 0.0,
                             "speed": 1.0, "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0,
                             "audioMuted": False, "transform": transform, "crop": crop}},
    "transcripts": {"talk": {"words": words}},
}, open(path, "w"), indent=2)
PY
}
notice_is() { echo "s['notice'] == $(python3 -c 'import json,sys; print(json.dumps(sys.argv[1]))' "$1")"; }
notice_starts() { echo "(s['notice'] or '').startswith($(python3 -c 'import json,sys; print(json.dumps(sys.argv[1]))' "$1"))"; }
# The pipe at PATH, in place of whatever was there.
pipe_at() {  # PATH
  rm -f "$1"
  stalled_file "$1"
}
rename_to_voice() {
  harness_click recent-menu-0
  harness_click project-rename
  harness_keys ctrl+a shift+v o i c e Return
}

long_project "$media/talk.tavelin" 20
stored="$data/saves00001.json"

# ---- The files named pipes.
harness_fake_portal FAKE_PORTAL_SAVE="$media/as.tavelin" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"
editor_start QT_QPA_PLATFORM=xcb BREVEL_DATA_DIR="$data" -- "$media/talk.tavelin"
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 1"
harness_until test -f "$stored" || harness_fail "the opened project was not stored"

pipe_at "$media/talk.tavelin"
row_begins
harness_keys ctrl+s
watch_row ctrl-s-pipe "$(notice_is "Saved to talk.tavelin")"
[ -f "$media/talk.tavelin" ] || harness_fail "the pipe was not replaced by the project file"

pipe_at "$media/as.tavelin"
row_begins
harness_keys ctrl+shift+s
watch_row save-as-pipe "$(notice_starts "Saved as as.tavelin.")"

pipe_at "$media/as.tavelin"
row_begins
harness_click save-status
watch_row save-draft-pipe "$(notice_starts "Draft saved.")"

harness_click back
harness_wait_expr "s['screen'] == 'Home' and s['recents'] == 1"
mv "$stored" "$HARNESS_TMP/stored.json"
pipe_at "$stored"
row_begins
harness_click recent-0
watch_row recent-card-pipe \
  "$(notice_is "That project couldn't be opened. The file may be damaged.") and s['screen'] == 'Home'"
row_begins
harness_click recent-menu-0
harness_click project-duplicate
watch_row duplicate-pipe "$(notice_is "Couldn't make a copy of that project.")"
row_begins
rename_to_voice
watch_row rename-pipe "$(notice_is "Couldn't rename that project.")"
harness_fake_portal_stop
harness_stop
rm -f "$stored"
mv "$HARNESS_TMP/stored.json" "$stored"

# ---- The long project itself: each is read or written whole on the save thread.
harness_fake_portal FAKE_PORTAL_SAVE="$media/long.tavelin" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"
editor_start QT_QPA_PLATFORM=xcb BREVEL_DATA_DIR="$data" --
harness_wait_expr "s['screen'] == 'Home' and s['recents'] == 1"
row_begins
harness_click recent-0
watch_row recent-card-20MB "s['screen'] == 'Editor' and len(s['mainClips']) == 1"
row_begins
harness_keys ctrl+shift+s
watch_row save-as-20MB "$(notice_starts "Saved as long.tavelin.")"
row_begins
harness_keys ctrl+s
watch_row ctrl-s-20MB "$(notice_is "Saved to long.tavelin")"
row_begins
harness_click save-status
watch_row save-draft-20MB "$(notice_starts "Draft saved.")"
row_begins
harness_click back
watch_row home-20MB "s['screen'] == 'Home' and s['recents'] == 1"
row_begins
harness_click recent-menu-0
harness_click project-duplicate
watch_row duplicate-20MB "$(notice_is "Made a copy: “Long talk copy”.") and s['recents'] == 2"
row_begins
rename_to_voice
watch_row rename-20MB \
  "any('\"Voice\"' in open(p).read(3000) for p in __import__('glob').glob('$data/*.json'))"
[ "$(ls "$data" | grep -c '\.tmp$' || true)" = 0 ] || harness_fail "temporary files left: $(ls -a "$data")"
harness_fake_portal_stop
harness_stop
echo "window never waits on saves: ok"
