#!/usr/bin/env bash
# Make captions in the real editor on a private X server: a video of espeak-ng speech and a
# tiny speech model; the Captions rail button, then "make-captions"; the run ends with one
# undo step holding the words and the automatic caption clips, and ctrl+z takes both away.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"

for tool in espeak-ng ffmpeg; do command -v "$tool" >/dev/null || harness_fail "missing $tool"; done
media="$HARNESS_TMP/media"
models="$HARNESS_TMP/models"
mkdir -p "$media" "$models"
espeak-ng -w "$media/talk.wav" "Hello there. This is a test of captions."
ffmpeg -loglevel error -y -f lavfi -i "color=c=black:s=320x240:r=30" -i "$media/talk.wav" \
  -shortest -pix_fmt yuv420p "$media/talk.mp4"
"$HARNESS_BIN/tavelin_tiny_model" eot "$models/ggml-base.bin"

harness_xvfb
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODEL_DIR="$models" BREVEL_TEST_ANY_MODEL=1 -- "$media/talk.mp4"
value() { harness_get "$(harness_ask state)" "$1"; }

# The words and automatic captions of the open project: "WORDS CLIPS".
heard() {
  python3 -c 'import json, sys
p = json.loads(sys.argv[1])
words = sum(len(t.get("words", [])) for t in p.get("transcripts", {}).values())
track = [t["id"] for t in p.get("tracks", []) if t.get("name") == "Captions"]
clips = [c for c in p.get("clips", {}).values()
         if c.get("origin") == "auto" and c.get("trackId") in track]
print(words, len(clips))' "$(harness_ask project)"
}

# Bringing the video in is the new project's one undo step.
harness_wait_expr "s['screen'] == 'Editor' and s['importing'] == 0 and s['undo'] == 1"
harness_click rail-captions
harness_click make-captions

# The run may end before a poll sees it going; what it leaves is what counts.
saw_listening=0
for _ in $(seq 1200); do
  s="$(harness_ask state)"
  [ "$(harness_get "$s" transcribing)" = true ] && saw_listening=1
  [ "$(harness_get "$s" transcribing)" = false ] && [ "$(harness_get "$s" undo)" = 2 ] && break
  sleep 0.05
done
[ "$(value transcribing)" = false ] || harness_fail "still listening"
[ "$(value undo)" = 2 ] || harness_fail "the run left $(value undo) undo steps"
[ "$(value captionsError)" = null ] || harness_fail "captions notice: $(value captionsError)"
read -r words clips <<<"$(heard)"
[ "$words" -ge 1 ] || harness_fail "no words were stored"
[ "$clips" -ge 1 ] || harness_fail "no automatic captions on the Captions track"
echo "heard $words words, $clips captions (listening seen by a poll: $saw_listening)"

xdotool windowfocus --sync "$(harness_window)"
xdotool key ctrl+z
for _ in $(seq 200); do [ "$(value undo)" = 1 ] && break; sleep 0.05; done
[ "$(value undo)" = 1 ] || harness_fail "ctrl+z did not take the run away"
[ "$(heard)" = "0 0" ] || harness_fail "after undo: $(heard) words and captions left"
harness_stop
