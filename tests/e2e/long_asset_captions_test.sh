#!/usr/bin/env bash
# Captions of a long recording in the real editor: a 12-minute file of espeak-ng speech of
# which the project keeps 1:00 to 2:00, heard with a tiny speech model. Only the used part (and
# 5 s either side) is listened to, so every stored word lies within 55-125 s of the file. With
# the clip 10 s longer, Make captions listens again and words reach into the new part.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"

for tool in espeak-ng ffmpeg; do command -v "$tool" >/dev/null || harness_fail "missing $tool"; done
media="$HARNESS_TMP/media"
models="$HARNESS_TMP/models"
mkdir -p "$media" "$models"
espeak-ng -w "$media/line.wav" "This is a long recording. Only one minute of it is used."
ffmpeg -loglevel error -y -f lavfi -i "color=c=black:s=160x120:r=5:d=720" \
  -stream_loop -1 -i "$media/line.wav" -t 720 -c:v mpeg4 -ac 1 -ar 16000 "$media/long.mp4"
"$HARNESS_BIN/tavelin_tiny_model" eot "$models/ggml-base.bin"

file="$HARNESS_TMP/long.tavelin"
editor_one_clip_project "$file" longasset001 Long
python3 - "$file" "$media/long.mp4" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
p["assets"]["a1"].update({"src": sys.argv[2], "duration": 720.0})
p["clips"]["clip000001"].update({"sourceIn": 60.0, "duration": 60.0})
json.dump(p, open(sys.argv[1], "w"))
PY

# The words stored for the asset: "COUNT FIRST LAST" (start of the first, end of the last).
stored_words() {
  python3 -c 'import json, sys
p = json.loads(sys.argv[1])
w = p.get("transcripts", {}).get("a1", {}).get("words", [])
print(len(w), min((x["start"] for x in w), default=-1), max((x["end"] for x in w), default=-1))' \
    "$(harness_ask project)"
}

project_is() { [ "$(harness_get "$(harness_ask project)" id)" = "$1" ]; }

harness_xvfb
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODEL_DIR="$models" BREVEL_TEST_ANY_MODEL=1 -- "$file"
harness_until project_is longasset001 || harness_fail "the project did not open"
harness_wait_expr "s['screen'] == 'Editor'"
harness_click rail-captions
harness_click make-captions

for _ in $(seq 2400); do
  s="$(harness_ask state)"
  [ "$(harness_get "$s" transcribing)" = false ] && [ "$(harness_get "$s" undo)" = 1 ] && break
  sleep 0.05
done
[ "$(harness_state transcribing)" = false ] || harness_fail "still listening"
[ "$(harness_state undo)" = 1 ] || harness_fail "the run left $(harness_state undo) undo steps"
read -r count first last <<<"$(stored_words)"
[ "$count" -ge 1 ] || harness_fail "no words were stored"
python3 -c 'import sys; a, b = map(float, sys.argv[1:]); sys.exit(not (55 <= a and b <= 125))' \
  "$first" "$last" || harness_fail "stored words run from $first to $last s, outside 55-125"
echo "heard $count words between $first and $last s of the 12-minute file"
harness_shot long-asset-captions
harness_stop

# The clip made 10 s longer in the file: the part heard before leaves out what it now plays,
# so listening again hears the used part anew, up to 5 s past the new end.
python3 - "$file" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
covers = p["transcripts"]["a1"].get("covers")
assert covers and covers[1] <= 126, covers
p["clips"]["clip000001"]["duration"] = 70.0
json.dump(p, open(sys.argv[1], "w"))
PY
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODEL_DIR="$models" BREVEL_TEST_ANY_MODEL=1 -- "$file"
harness_until project_is longasset001 || harness_fail "the project did not open again"
harness_wait_expr "s['screen'] == 'Editor'"
harness_click rail-captions
harness_click make-captions
for _ in $(seq 2400); do
  s="$(harness_ask state)"
  [ "$(harness_get "$s" transcribing)" = false ] && [ "$(harness_get "$s" undo)" = 1 ] && break
  sleep 0.05
done
[ "$(harness_state undo)" = 1 ] || harness_fail "listening again left $(harness_state undo) undo steps"
read -r count first last <<<"$(stored_words)"
python3 -c 'import sys; a, b = map(float, sys.argv[1:]); sys.exit(not (55 <= a and 125 < b <= 135))' \
  "$first" "$last" || harness_fail "after the clip grew, words run from $first to $last s"
echo "heard again: $count words between $first and $last s"
harness_stop
