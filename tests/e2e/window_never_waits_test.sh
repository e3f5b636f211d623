#!/usr/bin/env bash
# The window never waits: each row is an action on a source that makes it wait (a named pipe
# nobody writes, named as the file; 2 GB of preview copies moved to another file system; a
# 200 MB add-on file; ten Shorts saved; a template preview left). While each runs, "state"
# answers within a second every time it is asked and "perf" reports stallWorstMs of at most
# 100 ms; each row ends with its message and the window still answering. The figures are
# printed, one line a row.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
source "$(dirname "$0")/panel_scroll.sh"
source "$(dirname "$0")/moments_talk.sh"
source "$(dirname "$0")/stall_rows.sh"
harness_need ffmpeg python3 xdotool dbus-send truncate
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
mkdir -p "$media"
in_map() { harness_poll map "all(k in m['items'] for k in a)" '' "$@" >/dev/null; }

# The pipes of the harness's stalled_file, each held open by a process of its own.
STALLED_HOLDERS=()
# Lets the pipes' readers go (they read the end), so the program can stop.
release_stalled() {
  local pid
  for pid in "${STALLED_HOLDERS[@]}"; do kill "$pid" 2>/dev/null || true; done
  STALLED_HOLDERS=()
}

# Tall enough for the Cinematic panel's longer part.
harness_xvfb 1600x1500x24

# ---- Podcast camera picker and "cinematic-log-auto", both given a named pipe.
editor_video "$media/cam1.mp4" 2
editor_video "$media/cam2.mp4" 2
stalled_file "$media/pipe-cam.mp4"
STALLED_HOLDERS+=("$STALLED_PID")
stalled_file "$media/pipe-clip.mp4"
STALLED_HOLDERS+=("$STALLED_PID")
python3 - "$media/cams.tavelin" "$media" <<'PY'
import json, sys
path, media = sys.argv[1:3]
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
crop = {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}
asset = lambda id, src: {"id": id, "kind": "video", "name": src.rsplit("/", 1)[-1], "duration": 2.0,
                         "hasAudio": True, "width": 320, "height": 240, "src": src}
clip = lambda id, asset, start: {"type": "media", "id": id, "trackId": "video00001", "start": start,
                                 "duration": 2.0, "assetId": asset, "sourceIn": 0.0, "speed": 1.0,
                                 "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0, "audioMuted": False,
                                 "transform": transform, "crop": crop}
json.dump({
    "schemaVersion": 1, "id": "waits00001", "name": "Waits",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
    "assets": {"cam1": asset("cam1", media + "/cam1.mp4"), "cam2": asset("cam2", media + "/cam2.mp4"),
               "pipe": asset("pipe", media + "/pipe-clip.mp4")},
    "tracks": [{"id": "video00001", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
    "clips": {"cam1clip01": clip("cam1clip01", "cam1", 0.0),
              "pipeclip01": clip("pipeclip01", "pipe", 2.0)},
}, open(path, "w"))
PY
harness_fake_portal FAKE_PORTAL_OPEN="$media/pipe-cam.mp4" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1500x1400 -- "$media/cams.tavelin"
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 2"

harness_click podcast-from-project
harness_wait_expr "s['podcastWindow'] == True"
row_begins
harness_click podcast-choose
# Refused with the dialog's text for a file that can't be read as a video.
watch_row podcast-camera-pipe "'podcast-error' in m['items'] and s['podcastWindow']"
harness_keys Escape
harness_wait_expr "s['podcastWindow'] == False"

harness_click clip-pipeclip01
harness_wait_state selection pipeclip01
harness_click ctx-more
harness_click ctx-cinematic
harness_wait_state tool Cinematic
in_tool tool-more
in_map cinematic-log-auto || harness_fail "no Auto detect: $(harness_ask map)"
scroll_into_view cinematic-log-auto text-tool text-tool "the tool" 0.04
row_begins
in_tool cinematic-log-auto
# Nothing is found in a pipe, so nothing changes and nothing is said: the window answers on.
sleep 3
watch_row cinematic-log-auto-pipe "s['undo'] == 0 and s['selection'] == 'pipeclip01'"
release_stalled
harness_fake_portal_stop
harness_stop

# ---- Export with HEVC chosen: the press returns before the HEVC check has answered.
out="$HARNESS_TMP/out"
mkdir -p "$out"
editor_video "$media/c.mp4" 2
harness_fake_portal FAKE_PORTAL_SAVE="$out/c.mp4" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"
editor_start QT_QPA_PLATFORM=xcb -- "$media/c.mp4"
harness_wait_expr 's["duration"] > 0'
editor_close_notice
harness_press 300 200 ctrl+e
harness_wait_state export.phase choose
harness_click export-more
for _ in 1 2 3 4 5; do
  harness_click savetype-hevc
  HARNESS_WAIT=10 harness_poll state 's["exportFormat"] == "Hevc"' >/dev/null && break
done
harness_wait_state exportFormat Hevc
row_begins
harness_click export-go
HARNESS_WAIT=480 watch_row export-hevc "s['export'] and s['export']['phase'] in ('done', 'failed')"
harness_expect "the HEVC export" "$(harness_get "$(harness_ask state)" export.phase)" done
harness_fake_portal_stop
harness_stop

# ---- "storage-move" with 2 GB of copies, from a tmpfs to the disk when there is one.
if [ -d /dev/shm ] && [ "$(stat -c %d /dev/shm)" != "$(stat -c %d "$HARNESS_TMP")" ]; then
  shm="$(mktemp -d /dev/shm/tavelin-waits-XXXXXX)"
  trap 'rm -rf "$shm"; harness_cleanup' EXIT
  cache="$shm"
  echo "storage-move: from tmpfs /dev/shm to the disk under $HARNESS_TMP"
else
  cache="$HARNESS_TMP/cache-copies"
  echo "storage-move: within one file system (no tmpfs here)"
fi
mkdir -p "$cache/Preview copies" "$HARNESS_TMP/other disk"
for i in 0 1 2 3 4 5 6 7; do
  head -c 268435456 /dev/zero >"$cache/Preview copies/000000000000000$i.mp4"
done
harness_fake_portal FAKE_PORTAL_OPEN="$HARNESS_TMP/other disk" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"
editor_start QT_QPA_PLATFORM=xcb BREVEL_CACHE_DIR="$cache" --
harness_wait_state screen Home
harness_click menu-File
harness_click menu-item-settings-
in_map settings-window || harness_fail "no settings sheet"
row_begins
harness_click storage-move
in_map storage-move-cancel || harness_fail "no progress while moving: $(harness_ask map)"
harness_shot storage-moving
HARNESS_WAIT=600 watch_row storage-move-2GB \
  "'storage-move' in m['items'] and 'storage-message' in m['items'] and 'storage-usual' in m['items']"
moved="$HARNESS_TMP/other disk/Tavelin preview copies"
[ "$(ls "$moved" | wc -l)" = 8 ] || harness_fail "moved: $(ls "$moved")"
[ -z "$(ls "$cache/Preview copies" 2>/dev/null)" ] || harness_fail "left: $(ls "$cache/Preview copies")"
grep -q "\"previewFolder\":\"$HARNESS_TMP/other disk\"" "$HARNESS_HOME/storage.json" ||
  harness_fail "storage.json does not name the folder: $(cat "$HARNESS_HOME/storage.json")"
rm -rf "$cache/Preview copies" "$HARNESS_TMP/other disk"
harness_fake_portal_stop
harness_stop

# ---- "addon-install" of a 200 MB file.
{ echo "LUT_3D_SIZE 2"; } >"$media/Big.cube"
truncate -s 209715200 "$media/Big.cube"
harness_fake_portal FAKE_PORTAL_OPEN="$media/Big.cube" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"
# An empty catalog on a loopback server, so the library sheet opens as it does online.
mkdir -p "$HARNESS_TMP/site"
echo '{"items":[]}' >"$HARNESS_TMP/site/catalog.json"
port="$(harness_free_port)"
python3 -m http.server --bind 127.0.0.1 --directory "$HARNESS_TMP/site" "$port" \
  >"$HARNESS_TMP/server.log" 2>&1 &
HARNESS_PIDS+=($!)
harness_until eval "ss -Hltn 'sport = :$port' | grep -q LISTEN" || harness_fail "no catalog server"
# The Stickers drawer, whose "Get more" opens the sheet, needs a free library to show.
mkdir -p "$HARNESS_TMP/library/stickers"
ffmpeg -loglevel error -y -f lavfi -i "color=c=red:size=64x64" -frames:v 1 \
  "$HARNESS_TMP/library/stickers/star.png"
printf '{"stickers": [{"title": "Star", "file": "stickers/star.png", "group": "shapes"}]}' \
  >"$HARNESS_TMP/library/index.json"
editor_start QT_QPA_PLATFORM=xcb BREVEL_SCREEN=editor BREVEL_FREE_LIBRARY="$HARNESS_TMP/library" \
  BREVEL_CATALOG_URL="http://127.0.0.1:$port/catalog.json" --
harness_wait_state screen Editor
harness_click rail-stickers
harness_click stickers-more
in_map addon-install || harness_fail "no add-on button: $(harness_ask map)"
row_begins
harness_click addon-install
watch_row addon-install-200MB "s['notice'] == \"Added the LUT. It's ready to use.\""
[ "$(stat -c %s "$HARNESS_HOME/Add-ons/luts/Big.cube" 2>/dev/null || find "$HARNESS_HOME" -name Big.cube -path '*luts*' -exec stat -c %s {} \;)" = 209715200 ] ||
  harness_fail "the LUT was not copied whole"
harness_fake_portal_stop
harness_stop

# ---- Make my Short's ten Shorts: the best moments of a talk, all ten ticked, made at once.
moments_talk "$media" 600
editor_start QT_QPA_PLATFORM=xcb -- "$media/talk.tavelin"
harness_wait_expr "s['screen'] == 'Editor'"
moments_open
harness_click moments-quick
harness_click moments-find
harness_wait_expr "s['moments'] == 10"
# The first five come ticked; the other five, scrolled to when the list is longer than shown.
tick_row() {  # ROW
  local i x y
  for i in $(seq 20); do
    if harness_poll map "a[0] in m['items'] and m['items'][a[0]][3] > 8" '' "moment-$1" \
      >/dev/null 2>&1; then
      harness_click "moment-$1"
      return 0
    fi
    read -r x y <<<"$(harness_point_of moments-list 0.5 0.5)"
    xdotool mousemove --window "$(harness_window)" --sync "$x" "$y" click 5
  done
  harness_fail "moment $1 never showed"
}
for row in 5 6 7 8 9; do HARNESS_WAIT=2 tick_row "$row"; done
in_map moments-make || harness_fail "no Make"
row_begins
harness_click moments-make
watch_row shorts-ten "__import__('glob').glob('$HARNESS_DATA/*.json').__len__() >= 11"
in_map moments-made || harness_fail "no result line"
harness_stop

# ---- Leaving a template preview started from Home: Home's lists are read again off the
# window's thread.
editor_start QT_QPA_PLATFORM=xcb --
harness_wait_state screen Home
harness_click start-template
harness_wait_state templatePicker true
harness_poll map '"tpreview-travel" in m["items"]' >/dev/null || harness_fail "no templates"
harness_click tpreview-travel
harness_wait_state templatePreview true
in_map preview-back || harness_fail "no preview bar"
row_begins
harness_click preview-back
watch_row template-preview-leave "not s['templatePreview'] and s['screen'] == 'Home' and s['templatePicker']"
harness_stop
echo "window never waits: ok"
