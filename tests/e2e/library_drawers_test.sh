#!/usr/bin/env bash
# The Audio and Stickers drawers in the real editor over a free library the test makes: music
# grouped by mood with lengths, a search that ignores case and spaces, the no-match line, the
# sound effects tab that empties the search, adding a track and an effect (the files copied
# into the data folder first), and a sticker with the movement chosen from the chips.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg xdotool
export BREVEL_GPU=0

lib="$HARNESS_TMP/library"
mkdir -p "$lib/music" "$lib/sounds" "$lib/stickers"
for name in calm sunny night rain; do
  ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=300:sample_rate=48000:duration=2" \
    "$lib/music/$name.wav"
done
ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=900:sample_rate=48000:duration=0.5" \
  "$lib/sounds/pop.wav"
ffmpeg -loglevel error -y -f lavfi -i "color=c=orange:size=256x256" -frames:v 1 \
  "$lib/stickers/star.png"
cat >"$lib/index.json" <<'JSON'
{
  "music": [
    {"title": "Calm morning", "file": "music/calm.wav", "mood": "chill", "seconds": 59.5},
    {"title": "Sunny day", "file": "music/sunny.wav", "mood": "happy", "seconds": 12},
    {"title": "Long night", "file": "music/night.wav", "mood": "chill", "seconds": 3600},
    {"title": "Soft rain", "file": "music/rain.wav", "mood": "chill", "seconds": 30}
  ],
  "sounds": [{"title": "Pop", "file": "sounds/pop.wav", "group": "clicks", "seconds": 0.5}],
  "stickers": [{"title": "Star", "file": "stickers/star.png", "group": "shapes"}]
}
JSON

harness_xvfb 1600x1000x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x900 BREVEL_SCREEN=editor \
  BREVEL_FREE_LIBRARY="$lib" --
harness_wait_state screen Editor
rows() {  # PREFIX: how many add buttons of the kind the drawer shows
  harness_ask map | python3 -c '
import json, sys
print(sum(k.startswith(sys.argv[1]) for k in json.load(sys.stdin)["items"]))' "$1"
}

harness_click rail-audio
harness_wait_state panel Audio
harness_poll map '"audio-list" in m["items"] and "music-add-3" in m["items"]' >/dev/null ||
  harness_fail "the Music tab does not list the library's four tracks"
harness_shot audio_music

# The search ignores case and the spaces around it; nothing found shows the no-match line.
harness_click audio-search
xdotool type --delay 20 "  CHILL "
harness_poll map '"music-add-2" in m["items"] and "music-add-3" not in m["items"]' >/dev/null ||
  harness_fail "\"  CHILL \" does not find the three chill tracks"
xdotool type --delay 20 "zzz"
harness_poll map '"audio-none" in m["items"] and "music-add-0" not in m["items"]' >/dev/null ||
  harness_fail "no match shows no \"audio-none\""

# The other tab starts with an empty search.
harness_click audio-tab-sounds
harness_poll map '"sound-add-0" in m["items"] and "audio-none" not in m["items"]' >/dev/null ||
  harness_fail "the Sound effects tab kept the search"
harness_shot audio_sounds
undo="$(harness_state undo)"
harness_click sound-add-0
harness_wait_expr "s['importing'] == 0 and s['undo'] == $((undo + 1))"
[ -f "$HARNESS_HOME/Free library/sounds/pop.wav" ] ||
  harness_fail "the effect was not copied into the data folder"
harness_click audio-tab-music
harness_poll map '"music-add-3" in m["items"]' >/dev/null || harness_fail "the Music tab"
harness_click music-add-0
harness_wait_expr "s['importing'] == 0 and s['undo'] == $((undo + 2))"
python3 - "$(harness_ask project)" <<'PY' || harness_fail "the added library items"
import json, sys
p = json.loads(sys.argv[1])
assets = p["assets"] if isinstance(p["assets"], list) else list(p["assets"].values())
clips = p["clips"] if isinstance(p["clips"], list) else list(p["clips"].values())
tracks = {t["id"]: t["kind"] for t in p["tracks"]}
by = {a["name"]: a for a in assets}
assert "Pop" in by and "Calm morning" in by, sorted(by)
for name in ("Pop", "Calm morning"):
    placed = [c for c in clips if c.get("assetId") == by[name]["id"]]
    assert len(placed) == 1 and tracks[placed[0]["trackId"]] == "audio", (name, placed)
PY

# Stickers: the movement chip goes with the next sticker, which lands above the video.
harness_click rail-stickers
harness_wait_state panel Stickers
harness_poll map '"sticker-0" in m["items"] and "stickers-more" in m["items"]' >/dev/null ||
  harness_fail "the Stickers drawer does not show the library's sticker"
harness_click sticker-move-wiggle
harness_shot stickers
harness_click sticker-0
harness_wait_expr "s['importing'] == 0 and s['undo'] == $((undo + 3))"
python3 - "$(harness_ask project)" <<'PY' || harness_fail "the placed sticker"
import json, sys
p = json.loads(sys.argv[1])
assets = p["assets"] if isinstance(p["assets"], list) else list(p["assets"].values())
clips = p["clips"] if isinstance(p["clips"], list) else list(p["clips"].values())
star = [a for a in assets if a["name"] == "Star"]
assert len(star) == 1, [a["name"] for a in assets]
placed = [c for c in clips if c.get("assetId") == star[0]["id"]]
assert len(placed) == 1 and abs(placed[0]["duration"] - 3) < 1e-6, placed
main = [t["id"] for t in p["tracks"] if t["kind"] == "video"][-1]
assert placed[0]["trackId"] != main, placed
assert "wiggle" in json.dumps(placed[0]).lower(), placed[0]
PY
harness_stop
echo ok
