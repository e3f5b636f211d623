#!/usr/bin/env bash
# A two-minute talk whose stored words came from the fast rough listening: Make hears the
# ticked moment again with the chosen speech model (a tiny one here) before it saves its
# Short, the heard words take the place of the rough ones inside the moment, and a second
# Make of the same moment saves at once without listening again.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
source "$(dirname "$0")/moments_talk.sh"
harness_need ffmpeg python3 xdotool

media="$HARNESS_TMP/media"
models="$HARNESS_TMP/models"
mkdir -p "$media" "$models"
"$HARNESS_BIN/tavelin_tiny_model" eot "$models/ggml-base.bin"
moments_talk "$media" 120 "roughTranscript=true"

harness_xvfb
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODEL_DIR="$models" BREVEL_TEST_ANY_MODEL=1 BREVEL_CAPTION_NO_VAD=1 -- \
  "$media/talk.tavelin"
harness_wait_expr "s['screen'] == 'Editor'"

moments_open
harness_click moments-quick
harness_click moments-find
harness_wait_expr "s['moments'] >= 3"
# Only the first moment stays ticked: the first five were.
count="$(harness_state moments)"
for ((row = 1; row < count && row < 5; row++)); do harness_click "moment-$row"; done

# The Shorts saved so far: the open project's own file does not count.
shorts_at_least() { [ "$(ls "$HARNESS_DATA" | grep '\.json$' | grep -vc '^talk000001\.json$')" -ge "$1" ]; }
harness_click moments-make
HARNESS_WAIT=120 harness_until shorts_at_least 1 || harness_fail "no Short saved: $(ls "$HARNESS_DATA")"
harness_poll map '"moments-made" in m["items"]' >/dev/null || harness_fail "no result line"
harness_expect "note after making" "$(harness_state momentsError)" null
harness_shot moments-listened

# Inside the Short only the tiny model's word is heard; the open project keeps the rough words
# outside the moment.
python3 - "$HARNESS_DATA" "$(harness_ask project)" <<'PY'
import glob, json, sys
files = [json.load(open(f)) for f in glob.glob(sys.argv[1] + "/*.json")]
shorts = [p for p in files if p["id"] != "talk000001"]
assert len(shorts) == 1, [p["name"] for p in files]
texts = [w["text"] for t in shorts[0]["transcripts"].values() for w in t["words"]]
assert "word" in texts, texts[:20]
opened = json.loads(sys.argv[2])
words = [w for t in opened["transcripts"].values() for w in t["words"]]
assert any(w["text"] == "word" for w in words), "the heard words are not in the open project"
assert any(w["text"] == "money" for w in words), "the rough words outside the moment are gone"
PY

# The moment was heard: the second Make saves straight away, a second Short.
harness_click moments-make
harness_until shorts_at_least 2 ||
  harness_fail "the second Make saved nothing: $(ls "$HARNESS_DATA")"
harness_stop
