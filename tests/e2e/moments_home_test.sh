#!/usr/bin/env bash
# Home's "Long video → several Shorts" in the real editor: the file window's video is brought
# in, heard roughly with the fast speech model (a tiny one here), and the best-moments search
# runs on those words with the local writer (penwright on a tiny model) once they are there;
# the dialog opens on its moments. Only loopback is reachable.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec unshare -rn bash -c 'ip link set lo up && exec env TAVELIN_E2E_BUS=1 dbus-run-session \
    --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"' "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg python3 xdotool dbus-send
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
models="$HARNESS_TMP/models"
mkdir -p "$media" "$models"
ffmpeg -nostdin -loglevel error -y -f lavfi -i "color=c=0x335577:s=160x90:r=10:d=120" \
  -f lavfi -i "sine=f=220:d=120" -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac \
  -shortest "$media/talk.mp4"
# The fast model hears one word in each part it listens to; the chosen (standard) one is there
# too, so nothing asks to download.
"$HARNESS_BIN/tavelin_tiny_model" eot "$models/ggml-tiny.bin"
cp "$models/ggml-tiny.bin" "$models/ggml-base.bin"
"$HARNESS_BIN/tavelin_tiny_writer" "$models/qwen2.5-1.5b-instruct-q4_k_m.gguf" --parrot "Score: 9"
harness_fake_portal FAKE_PORTAL_OPEN="$media/talk.mp4" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"

harness_xvfb
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODEL_DIR="$models" BREVEL_TEST_ANY_MODEL=1 BREVEL_CAPTION_NO_VAD=1 \
  BREVEL_WRITER="$HARNESS_BIN/penwright" --
harness_wait_state screen Home
harness_click start-moments
harness_wait_state screen Editor
HARNESS_WAIT=240 harness_poll map \
  '"moments-window" in m["items"] and "moments-find" in m["items"] and "moments-stop" not in m["items"]' \
  >/dev/null || harness_fail "the search did not end in the dialog"
grep -q "OpenFile" "$HARNESS_TMP/portal.log" || harness_fail "the video was not asked for"
harness_expect "note after the search" "$(harness_state momentsError)" null
python3 -c "import sys; assert int(sys.argv[1]) >= 1, sys.argv[1]" "$(harness_state moments)" ||
  harness_fail "no moments found"
harness_shot moments-home
# The words are the fast model's, kept as a rough transcript for the Shorts to hear again.
harness_ask project | python3 -c '
import json, sys
p = json.load(sys.stdin)
assert p.get("roughTranscript") is True, p.get("roughTranscript")
words = [w["text"].strip() for t in p["transcripts"].values() for w in t["words"]]
assert words and set(words) == {"word"}, words
' || harness_fail "the rough words are not the project's: $(harness_ask project)"
harness_stop
