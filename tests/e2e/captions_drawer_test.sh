#!/usr/bin/env bash
# The Captions drawer in the real editor on a private X server and session bus: a project with
# three caption clips on a clip made at run time. The drawer shows the featured styles; a style
# chip restyles every caption in one undo step; the Every caption list is in start order and a
# row click moves the selection and the playhead; "save-srt" writes the captions through the
# fake portal's save answer; chapters are made from the words; and a Thai word brings up the
# letters warning.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg python3 xdotool
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
out="$HARNESS_TMP/out"
mkdir -p "$media" "$out"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=320x240:rate=30:duration=60" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=60" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$media/talk.mp4"

# project.json WORD: three captions, the last one at 40 s saying WORD under a bleep.
make_project() {
  python3 - "$1" "$media/talk.mp4" "$2" <<'PY'
import json, sys
path, clip, word = sys.argv[1:4]
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
def caption(cid, start, words):
    return {"type": "caption", "id": cid, "trackId": "text00001", "start": start,
            "duration": 2.0, "words": [{"text": w, "start": 0.5 * i, "end": 0.5 * i + 0.4}
                                       for i, w in enumerate(words)],
            "preset": "", "style": {}, "highlightColor": "", "transform": transform}
json.dump({
    "schemaVersion": 1, "id": "captionsdrawer", "name": "Talk: part 1",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "1920x1080", "fps": 30, "background": "#000000"},
    "assets": {"a1": {"id": "a1", "kind": "video", "name": "talk.mp4", "duration": 60.0,
                      "hasAudio": True, "src": clip}},
    "tracks": [{"id": "text00001", "kind": "text", "name": "Captions", "muted": False,
                "solo": False, "locked": False, "hidden": False},
               {"id": "video00001", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False},
               {"id": "audio00001", "kind": "audio", "name": "Audio 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
    "clips": {"clip000001": {"type": "media", "id": "clip000001", "trackId": "video00001",
                             "start": 0.0, "duration": 60.0, "assetId": "a1", "sourceIn": 0.0,
                             "speed": 1.0, "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0,
                             "audioMuted": False, "transform": transform,
                             "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}},
              "cap0000003": caption("cap0000003", 2.0, ["Hello", "world."]),
              "cap0000001": caption("cap0000001", 40.0, [word, "again."]),
              "cap0000002": caption("cap0000002", 20.0, ["Second", "part."]),
              "bleep00001": {"type": "bleep", "id": "bleep00001", "trackId": "audio00001",
                             "start": 40.0, "duration": 0.4, "sound": "tone", "mute": "main"}},
}, open(path, "w"))
PY
}
make_project "$media/talk.json" "Bye"

harness_fake_portal FAKE_PORTAL_SAVE="$out/talk.srt" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"
harness_xvfb 1600x2000x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x1900 -- "$media/talk.json"
state() { harness_get "$(harness_ask state)" "$1"; }
harness_wait_expr "s['screen'] == 'Editor' and s['duration'] > 59"

harness_click rail-captions
for id in caption-style-0 caption-style-1 caption-style-2 caption-style-5 \
  caption-styles-expand save-srt caption-row-0 caption-row-1 caption-row-2; do
  harness_point_of "$id" 0.5 0.5 >/dev/null
done
harness_ask map | python3 -c 'import json, sys; sys.exit("captions-letters" in json.load(sys.stdin)["items"])' ||
  harness_fail "the letters warning shows for English words"

# The rows are in start order: row 1 is the caption at 20 s.
harness_click caption-row-1
harness_wait_expr "abs(s['playhead'] - 20.0) < 0.05"
harness_wait_state selection cap0000002
harness_shot captions_drawer

undo="$(state undo)"
harness_click caption-style-1
harness_wait_expr "s['undo'] == $undo + 1"
python3 -c 'import json, sys
p = json.loads(sys.argv[1])
caps = [c for c in p["clips"].values() if c["type"] == "caption"]
assert len(caps) == 3 and all(c["style"].get("color") == "#ffd400" for c in caps), caps' \
  "$(harness_ask project)" || harness_fail "the Yellow style did not reach every caption"

# The caption file, byte for byte, the bleeped word masked as the drawer says ("first").
harness_click save-srt
harness_wait_state notice "Captions saved."
srt() {  # LAST-WORD
  printf '1\n00:00:02,000 --> 00:00:04,000\nHello world.\n\n2\n00:00:20,000 --> 00:00:22,000\nSecond part.\n\n3\n00:00:40,000 --> 00:00:42,000\n%s again.\n' "$1"
}
srt 'B**' >"$HARNESS_TMP/want.srt"
cmp "$out/talk.srt" "$HARNESS_TMP/want.srt" || harness_fail "the .srt file differs: $(cat "$out/talk.srt")"
grep -q "Talk part 1.srt" "$HARNESS_TMP/portal.log" || harness_fail "the suggested name was not asked for"

# The tag mask, then a second save over the first file.
harness_click captions-options
harness_wait_state captionsOptions true
harness_click bleep-mask-tag
harness_poll project 's.get("bleepMask") == "tag"' >/dev/null ||
  harness_fail "the mask did not turn to tag"
harness_click save-srt
srt '[bleep]' >"$HARNESS_TMP/want2.srt"
harness_until cmp -s "$out/talk.srt" "$HARNESS_TMP/want2.srt" ||
  harness_fail "the second save differs: $(cat "$out/talk.srt")"

# Chapters from the words, and their markers in one undo step.
harness_click make-chapters
harness_wait_expr "s['chaptersText'].startswith('0:00 Intro\\n0:20 Second part\\n0:40 ')"
undo="$(state undo)"
harness_click chapters-markers
harness_wait_expr "s['undo'] == $undo + 1"
python3 -c 'import json, sys
p = json.loads(sys.argv[1])
m = sorted((x["time"], x.get("label"), x.get("color")) for x in p.get("markers", []))
assert [t for t, _, _ in m] == [0, 20, 40] and all(c == "#4da3ff" for _, _, c in m), m' \
  "$(harness_ask project)" || harness_fail "the chapter markers: $(harness_ask project)"
harness_shot captions_chapters
harness_stop

# A Thai word: the warning shows.
make_project "$media/thai.json" "สวัสดี"
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x1300 -- "$media/thai.json"
harness_wait_expr "s['screen'] == 'Editor' and s['duration'] > 59"
harness_click rail-captions
harness_point_of captions-letters 0.5 0.5 >/dev/null
echo "captions drawer: ok"
