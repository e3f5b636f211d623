#!/usr/bin/env bash
# The free library with the packs beside it in the real editor: the Stickers drawer lists the
# library's own sticker, then a downloaded pack's, then a sticker folder of the add-ons; two of
# them have one file name and each is copied to a place of its own when added. The Audio drawer
# lists a downloaded music pack's song after the library's, and adding it puts it under the
# video.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg xdotool python3
export BREVEL_GPU=0

picture() {  # COLOUR PATH
  ffmpeg -loglevel error -y -f lavfi -i "color=c=$1:size=128x128" -frames:v 1 "$2"
}
song() {  # PATH
  ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=500:sample_rate=48000:duration=2" "$1"
}

lib="$HARNESS_TMP/library"
mkdir -p "$lib/music" "$lib/stickers"
song "$lib/music/calm.wav"
picture orange "$lib/stickers/star.png"
cat >"$lib/index.json" <<'JSON'
{"music": [{"title": "Calm morning", "file": "music/calm.wav", "mood": "chill", "seconds": 2}],
 "stickers": [{"title": "Star", "file": "stickers/star.png", "group": "shapes"}]}
JSON

root="$HARNESS_TMP/kept"
downloads="$root/Library downloads"
mkdir -p "$root/data" "$downloads/stickers/love" "$downloads/music/beats" \
  "$root/Add-ons/stickers/Night pack"
picture red "$downloads/stickers/love/heart.png"
printf '{"name":"Love","license":"free","stickers":[{"title":"Red heart","file":"heart.png"}]}' \
  >"$downloads/stickers/love/pack.json"
song "$downloads/music/beats/beat.wav"
printf '{"name":"Beats","license":"free","music":[{"title":"Beat one","file":"beat.wav","mood":"happy","seconds":2}]}' \
  >"$downloads/music/beats/pack.json"
# A sticker folder without pack.json: its pictures by name.
picture blue "$root/Add-ons/stickers/Night pack/heart.png"

video="$HARNESS_TMP/talk.mp4"
editor_video "$video" 4

harness_xvfb 1600x1000x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x900 BREVEL_FREE_LIBRARY="$lib" \
  BREVEL_DATA_DIR="$root/data" -- "$video"
harness_wait_state screen Editor
editor_close_notice

harness_click rail-stickers
harness_wait_state panel Stickers
harness_poll map 'all(k in m["items"] for k in a) and "sticker-3" not in m["items"]' '' \
  sticker-0 sticker-1 sticker-2 >/dev/null ||
  harness_fail "the Stickers drawer does not list the library's sticker and the two packs'"
sleep 0.3
harness_shot free_library_stickers
undo="$(harness_state undo)"
harness_click sticker-1
harness_wait_expr "s['importing'] == 0 and s['undo'] == $((undo + 1))"
harness_click sticker-2
harness_wait_expr "s['importing'] == 0 and s['undo'] == $((undo + 2))"
copies="$(find "$root/Free library" -name heart.png | sort)"
[ "$(wc -l <<<"$copies")" = 2 ] || harness_fail "the two hearts were not copied apart: $copies"
cmp -s "$downloads/stickers/love/heart.png" "$(head -1 <<<"$copies")" ||
  cmp -s "$downloads/stickers/love/heart.png" "$(tail -1 <<<"$copies")" ||
  harness_fail "the pack's heart was not copied: $copies"
cmp -s "$root/Add-ons/stickers/Night pack/heart.png" "$(head -1 <<<"$copies")" ||
  cmp -s "$root/Add-ons/stickers/Night pack/heart.png" "$(tail -1 <<<"$copies")" ||
  harness_fail "the add-on folder's heart was not copied: $copies"

harness_click rail-audio
harness_wait_state panel Audio
harness_poll map '"music-add-1" in m["items"] and "music-add-2" not in m["items"]' >/dev/null ||
  harness_fail "the Music tab does not list the library's song and the pack's"
sleep 0.3
harness_shot free_library_music
harness_click music-add-1
harness_wait_expr "s['importing'] == 0 and s['undo'] == $((undo + 3))"
python3 - "$(harness_ask project)" <<'PY' || harness_fail "the pack's song was not added"
import json, sys
p = json.loads(sys.argv[1])
assets = p["assets"] if isinstance(p["assets"], list) else list(p["assets"].values())
clips = p["clips"] if isinstance(p["clips"], list) else list(p["clips"].values())
tracks = {t["id"]: t["kind"] for t in p["tracks"]}
beat = [a for a in assets if a["name"] == "Beat one"]
assert len(beat) == 1, [a["name"] for a in assets]
placed = [c for c in clips if c.get("assetId") == beat[0]["id"]]
assert len(placed) == 1 and tracks[placed[0]["trackId"]] == "audio", placed
PY
[ -f "$downloads/music/beats/beat.wav" ] || harness_fail "adding the song moved the pack's file"
harness_stop
echo "free library: ok"
