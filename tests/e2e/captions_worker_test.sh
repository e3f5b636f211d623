#!/usr/bin/env bash
# The captions worker as the editor starts it: a hand-written request and raw sound in, one
# JSON event a line out, ending with the done line and exit code 0; an unusable request
# exits with 2.
set -euo pipefail
bin="${TAVELIN_BIN:?TAVELIN_BIN must name the folder of the built programs}"
tmp="$(mktemp -d /tmp/tavelin-worker-e2e-XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; [ -f "$tmp/err" ] && cat "$tmp/err"; exit 1; }
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/share" BREVEL_MODEL_DIR="$tmp/models"
export BREVEL_DATA_DIR="$tmp/data/Projects" BREVEL_CAPTION_NO_VAD=1
mkdir -p "$HOME" "$BREVEL_MODEL_DIR"

"$bin/tavelin_tiny_model" eot "$tmp/models/ggml-tiny.bin"
# 40 s of quiet noise as little-endian floats: two parts of 30 s.
python3 - "$tmp/sound.f32" <<'PY'
import random, struct, sys
random.seed(1)
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<%df" % 640000, *[random.uniform(-0.01, 0.01) for _ in range(640000)]))
PY
printf '{"model":"%s","sound":"%s","language":"en","partSeconds":30,"ownLanguage":false,"skip":[]}' \
  "$tmp/models/ggml-tiny.bin" "$tmp/sound.f32" >"$tmp/request.json"

set +e
BREVEL_CAPTIONS_REQUEST="$tmp/request.json" "$bin/tavelin" --captions-worker >"$tmp/out" 2>"$tmp/err"
code=$?
set -e
[ "$code" = 0 ] || fail "the worker exited with $code: $(cat "$tmp/out")"
python3 - "$tmp/out" <<'PY' || fail "unexpected lines: $(cat "$tmp/out")"
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
assert lines[-1] == {"done": True}, lines[-1]
progress = [l["progress"] for l in lines[:-1]]
assert progress and all(len(l) == 1 for l in lines), lines
assert progress[-1]["done"] == progress[-1]["total"] == 2, progress[-1]
assert [w[0] for p in progress for w in p["words"]] == ["word", "word"], progress
assert progress[-1]["language"] == "en"
PY

# A request whose model is not a text: exit 2 and no line.
printf '{"model":3,"sound":"%s"}' "$tmp/sound.f32" >"$tmp/bad.json"
set +e
BREVEL_CAPTIONS_REQUEST="$tmp/bad.json" "$bin/tavelin" --captions-worker >"$tmp/out2" 2>>"$tmp/err"
code=$?
set -e
[ "$code" = 2 ] || fail "the bad request exited with $code"
[ ! -s "$tmp/out2" ] || fail "the bad request wrote: $(cat "$tmp/out2")"
echo "captions worker: ok"
