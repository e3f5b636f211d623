#!/usr/bin/env bash
# The best-moments search with the local writer in the real editor: penwright on a tiny model
# that always answers "Score: 9" gets the candidates of a ten-minute talk in one run, each
# request with seed 7 and 48 tokens at most, and the ten moments stay listed with no note.
# Then a writer that starts and never answers: "moments-stop" ends the run, leaves no writer
# process and keeps the list. Only loopback is reachable.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec unshare -rn bash -c 'ip link set lo up && exec env TAVELIN_E2E_BUS=1 dbus-run-session \
    --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"' "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg python3 xdotool
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
models="$HARNESS_TMP/models"
mkdir -p "$media" "$models"
ffmpeg -nostdin -loglevel error -y -f lavfi -i "color=c=0x335577:s=160x90:r=10:d=600" \
  -f lavfi -i "sine=f=220:d=600" -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac \
  -shortest "$media/talk.mp4"
# Thirty sentences of 20 s, each of 39 words half a second apart ending in a full stop.
words="$(python3 -c 'import json
vocab = ["here", "is", "what", "we", "learned", "about", "money", "today"]
w = []
for k in range(30):
    for j in range(39):
        t = vocab[(j + k) % 8] + ("." if j == 38 else "")
        w.append({"text": t, "start": 20.0 * k + 0.5 * j, "end": 20.0 * k + 0.5 * j + 0.4})
print(json.dumps({"a1": {"words": w}}))')"
assets="$(python3 -c 'import json, sys
print(json.dumps({"a1": {"id": "a1", "kind": "video", "name": "talk.mp4", "duration": 600.0,
                         "hasAudio": True, "src": sys.argv[1]}}))' "$media/talk.mp4")"
editor_one_clip_project "$media/talk.tavelin" talk000001 Talk "assets=$assets" \
  "transcripts=$words"
python3 - "$media/talk.tavelin" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
p["clips"]["clip000001"]["duration"] = 600.0
json.dump(p, open(sys.argv[1], "w"))
PY

"$HARNESS_BIN/tavelin_tiny_writer" "$models/qwen2.5-1.5b-instruct-q4_k_m.gguf" --parrot "Score: 9"
# penwright behind a wrapper that keeps each run's requests, one line a run; with the file
# "slow" present it keeps its pid and waits instead of answering.
runs="$HARNESS_TMP/runs"
: >"$runs"
cat >"$HARNESS_TMP/writer.sh" <<SH
#!/bin/sh
in="\$(mktemp)"
cat >"\$in"
tr -d '\n' <"\$in" >>"$runs"; echo >>"$runs"
if [ -e "$HARNESS_TMP/slow" ]; then
  echo \$\$ >"$HARNESS_TMP/slow.pid"; exec sleep 600
fi
exec "$HARNESS_BIN/penwright" "\$@" <"\$in"
SH
chmod +x "$HARNESS_TMP/writer.sh"

harness_xvfb
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODEL_DIR="$models" BREVEL_WRITER="$HARNESS_TMP/writer.sh" \
  -- "$media/talk.tavelin"
harness_wait_expr "s['screen'] == 'Editor'"

harness_click rail-transcript
harness_click moments-open
harness_poll map '"moments-window" in m["items"]' >/dev/null || harness_fail "no moments window"
harness_click moments-find
HARNESS_WAIT=240 harness_poll map '"moments-find" in m["items"] and "moments-stop" not in m["items"]' \
  >/dev/null || harness_fail "the writer run did not end"
harness_expect "moments after the writer" "$(harness_state moments)" 10
harness_expect "note after the writer" "$(harness_state momentsError)" null
harness_shot moments-rated
python3 - "$runs" <<'PY'
import json, sys
runs = [json.loads(line) for line in open(sys.argv[1]) if line.strip()]
assert len(runs) == 1, len(runs)
batch = runs[0]
# Ten minutes hold at most forty parts of 15 s and at least ten of 58 s.
assert 10 <= len(batch) <= 40, len(batch)
for r in batch:
    assert r["seed"] == 7 and r["max_tokens"] == 48, r
    assert "Here is one part of a longer video" in r["user"], r["user"]
PY

# A writer that never answers: Stop ends it and leaves the list as it was.
touch "$HARNESS_TMP/slow"
harness_click moments-find
harness_until test -s "$HARNESS_TMP/slow.pid" || harness_fail "the writer never started"
harness_poll map '"moments-stop" in m["items"]' >/dev/null || harness_fail "no Stop while writing"
harness_click moments-stop
harness_poll map '"moments-stop" not in m["items"] and "moments-find" in m["items"]' >/dev/null ||
  harness_fail "the run did not stop"
harness_until sh -c "! kill -0 $(cat "$HARNESS_TMP/slow.pid") 2>/dev/null" ||
  harness_fail "the writer is still running"
harness_expect "moments after Stop" "$(harness_state moments)" 10
harness_expect "note after Stop" "$(harness_state momentsError)" null
harness_shot moments-stopped
harness_stop
