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
harness_need ffmpeg python3 xdotool

media="$HARNESS_TMP/media"
models="$HARNESS_TMP/models"
mkdir -p "$media" "$models"
ffmpeg -nostdin -loglevel error -y -f lavfi -i "color=c=0x335577:s=160x90:r=10:d=120" \
  -f lavfi -i "sine=f=220:d=120" -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac \
  -shortest "$media/talk.mp4"
"$HARNESS_BIN/tavelin_tiny_model" eot "$models/ggml-base.bin"
# Six sentences of 20 s, each of 39 words half a second apart ending in a full stop.
words="$(python3 -c 'import json
vocab = ["here", "is", "what", "we", "learned", "about", "money", "today"]
w = []
for k in range(6):
    for j in range(39):
        t = vocab[(j + k) % 8] + ("." if j == 38 else "")
        w.append({"text": t, "start": 20.0 * k + 0.5 * j, "end": 20.0 * k + 0.5 * j + 0.4})
print(json.dumps({"a1": {"words": w}}))')"
assets="$(python3 -c 'import json, sys
print(json.dumps({"a1": {"id": "a1", "kind": "video", "name": "talk.mp4", "duration": 120.0,
                         "hasAudio": True, "src": sys.argv[1]}}))' "$media/talk.mp4")"
editor_one_clip_project "$media/talk.tavelin" talk000001 Talk "assets=$assets" \
  "transcripts=$words" "roughTranscript=true"
python3 - "$media/talk.tavelin" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
p["clips"]["clip000001"]["duration"] = 120.0
json.dump(p, open(sys.argv[1], "w"))
PY

harness_xvfb
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODEL_DIR="$models" BREVEL_CAPTION_NO_VAD=1 -- \
  "$media/talk.tavelin"
harness_wait_expr "s['screen'] == 'Editor'"

harness_click rail-transcript
harness_click moments-open
harness_poll map '"moments-window" in m["items"]' >/dev/null || harness_fail "no moments window"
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
