#!/usr/bin/env bash
# Templates and brand.json through the probe, on the code the editor runs, with media made
# here: the catalogue lists 122 built-ins and then an add-on of the data root's Add-ons folder,
# a template filled with a photo and a video lays its slots out and skips a sound file, and
# brand.json is read back, written in its one form and coloured through the record's edit.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
harness_need ffmpeg python3
probe="$HARNESS_BIN/tavelin_template_probe"
[ -x "$probe" ] || harness_fail "missing $probe"

data="$HARNESS_TMP/data"
export BREVEL_DATA_DIR="$data/Projects"
mkdir -p "$BREVEL_DATA_DIR"

"$probe" list >"$HARNESS_TMP/list.txt"
harness_expect "built-in templates" "$(wc -l <"$HARNESS_TMP/list.txt")" 122
harness_expect "first" "$(head -1 "$HARNESS_TMP/list.txt")" "$(printf 'youtube-intro\tYouTube Intro\t-')"
harness_expect "seventh" "$(sed -n 7p "$HARNESS_TMP/list.txt")" "$(printf 'top-5\tTop 5 Countdown\tSocial')"

mkdir -p "$data/Add-ons/templates"
cat >"$data/Add-ons/templates/trip.json" <<'JSON'
{"key": "my-trip", "name": "My Trip", "about": "Mine.", "aspect": "16:9", "slots": [2, 2],
 "category": "Road Trip", "titles": [{"text": "GO", "start": 0, "duration": 1, "y": 0.5}]}
JSON
cat >"$data/Add-ons/templates/pov.json" <<'JSON'
{"key": "pov", "name": "Not the built-in", "about": "", "aspect": "1:1", "slots": [1]}
JSON
"$probe" list >"$HARNESS_TMP/list.txt"
harness_expect "with an add-on" "$(wc -l <"$HARNESS_TMP/list.txt")" 123
harness_expect "add-on last" "$(tail -1 "$HARNESS_TMP/list.txt")" "$(printf 'my-trip\tMy Trip\tRoad Trip')"
"$probe" find pov | grep -q '"POV"' || harness_fail "the add-on replaced the built-in pov"
harness_expect "unknown key" "$("$probe" find Study)" none

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "color=red:size=640x360" -frames:v 1 "$media/photo.png"
ffmpeg -loglevel error -y -f lavfi -i "testsrc=size=640x360:rate=30:duration=60" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p "$media/long.mp4"
ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=440:duration=3" "$media/tone.wav"

total="$("$probe" apply-files "$HARNESS_TMP/study.json" 9:16 study 0 "$media/tone.wav" "$media/long.mp4")"
harness_expect "study with one long video" "$total" 24.0000
python3 - "$HARNESS_TMP/study.json" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
clips = p["clips"] if isinstance(p["clips"], list) else list(p["clips"].values())
media = sorted((c for c in clips if c["type"] == "media"), key=lambda c: c["start"])
assert [round(c["sourceIn"], 3) for c in media] == [0, 6, 12, 18], media
assert [round(c["start"], 3) for c in media] == [0, 6, 12, 18], media
assert all(p["assets"][c["assetId"]]["kind"] == "video" for c in media)
assert "transitionIn" not in media[0] and media[1]["transitionIn"]["kind"] == "fade"
texts = [c["text"] for c in sorted(clips, key=lambda c: c["start"]) if c["type"] == "text"]
assert texts == ["Topic", "Point 1", "Point 2", "Summary"], texts
assert p["settings"]["aspect"] == "9:16", p["settings"]
PY
harness_expect "only sound" "$("$probe" apply-files "$HARNESS_TMP/none.json" 16:9 study 0 "$media/tone.wav")" 0.0000

"$probe" fill "$HARNESS_TMP/travel.json" 16:9 travel "$media/photo.png"
python3 - "$HARNESS_TMP/travel.json" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
clips = p["clips"] if isinstance(p["clips"], list) else list(p["clips"].values())
media = [c for c in clips if c["type"] == "media"]
assert len(media) == 6, len(media)
assert all(c["look"]["filter"] == "sunset" for c in media)
assert p["settings"]["aspect"] == "9:16"
PY

printf '{"logoCorner": "bottomLeft", "name": "Acme", "other": 1}' >"$HARNESS_TMP/in.json"
"$probe" brand-resave "$HARNESS_TMP/in.json" "$HARNESS_TMP/out/brand.json"
grep -q '"logoCorner": "bottom-left"' "$HARNESS_TMP/out/brand.json" || harness_fail "not rewritten: $(cat "$HARNESS_TMP/out/brand.json")"
grep -q other "$HARNESS_TMP/out/brand.json" && harness_fail "an unknown key was kept"
"$probe" brand-color "$HARNESS_TMP/out/brand.json" 2 "#1a2b3c" "$HARNESS_TMP/c.json"
python3 -c 'import json, sys; c = json.load(open(sys.argv[1]))["colors"]; assert c == ["", "", "#1a2b3c"], c' "$HARNESS_TMP/c.json"
"$probe" brand-color "$HARNESS_TMP/c.json" 2 - "$HARNESS_TMP/c.json"
python3 -c 'import json, sys; c = json.load(open(sys.argv[1]))["colors"]; assert c == [], c' "$HARNESS_TMP/c.json"
"$probe" brand-styles "$HARNESS_TMP/out/brand.json" >"$HARNESS_TMP/styles.txt"
harness_expect "summary" "$(sed -n 3p "$HARNESS_TMP/styles.txt")" "Adds your brand."
python3 -c '
import json, sys
lines = open(sys.argv[1]).read().splitlines()
title, caption = json.loads(lines[0]), json.loads(lines[1])
assert title["font"] == "inter-black" and title["animIn"] == "pop", title
assert caption["uppercase"] is True and caption["outline"] is True, caption' "$HARNESS_TMP/styles.txt"
printf 'not json' >"$HARNESS_TMP/bad.json"
"$probe" brand-resave "$HARNESS_TMP/bad.json" "$HARNESS_TMP/bad-out.json"
grep -q '"font": "inter-black"' "$HARNESS_TMP/bad-out.json" || harness_fail "no fallback kit"
"$probe" nonsense 2>/dev/null && harness_fail "an unknown command succeeded"
echo "template probe: ok"
