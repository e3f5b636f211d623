#!/usr/bin/env bash
# The best-moments search with the local writer in the real editor: penwright on a tiny model
# that always answers "Score: 9" gets the candidates of a ten-minute talk in one run, each
# request with seed 7 and 48 tokens at most, and the ten moments stay listed with no note, in
# the order of their rated scores. "Make and export them all…" then writes the five ticked
# Shorts to the folder the file window gives, numbered in that order, each its moment's length.
# Then a writer that starts and never answers: "moments-stop" ends the run, leaves no writer
# process and keeps the list. Only loopback is reachable.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec unshare -rn bash -c 'ip link set lo up && exec env TAVELIN_E2E_BUS=1 dbus-run-session \
    --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"' "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
source "$(dirname "$0")/moments_talk.sh"
harness_need ffmpeg ffprobe python3 xdotool dbus-send
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
models="$HARNESS_TMP/models"
mkdir -p "$media" "$models"
moments_talk "$media" 600
# Ten frames a second keep the five exports short; nothing here reads the rate.
python3 - "$media/talk.tavelin" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
p["settings"]["fps"] = 10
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

out="$HARNESS_TMP/shorts"
mkdir -p "$out"
harness_fake_portal FAKE_PORTAL_OPEN="$out"

harness_xvfb
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODEL_DIR="$models" BREVEL_TEST_ANY_MODEL=1 BREVEL_WRITER="$HARNESS_TMP/writer.sh" \
  -- "$media/talk.tavelin"
harness_wait_expr "s['screen'] == 'Editor'"

moments_open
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

# The five ticked moments go to the folder as "01 …" to "05 …", in the list's order. Every answer
# is "Score: 9" and these parts all open with a hook word, hold "money" and last two sentences,
# so their rated scores tie and the earlier goes first, where the word-list score, with its
# bonuses, put 3:40 and 4:20 second and third.
harness_click moments-export
HARNESS_WAIT=300 harness_until sh -c "[ \"\$(ls '$out' | grep -c '\.mp4$')\" -ge 5 ]" ||
  harness_fail "Shorts exported: $(ls "$out")"
HARNESS_WAIT=300 harness_poll map '"moments-export" in m["items"] and "moments-status" not in m["items"]' \
  >/dev/null || harness_fail "the export did not end"
harness_expect "note after exporting" "$(harness_state momentsError)" null
harness_shot moments-exported
python3 - "$HARNESS_DATA" "$out" <<'PY'
import glob, json, os, subprocess, sys
shorts = {}
for f in glob.glob(sys.argv[1] + "/*.json"):
    p = json.load(open(f))
    if p["id"] != "talk000001":
        clips = [c for c in p["clips"].values() if "sourceIn" in c]
        shorts[p["name"].split()[0]] = (min(c["sourceIn"] for c in clips),
                                        max(c["start"] + c["duration"] for c in clips))
files = sorted(os.listdir(sys.argv[2]))
assert [f[:3] for f in files] == ["01 ", "02 ", "03 ", "04 ", "05 "], files
starts = []
for f in files:
    start, length = shorts[f.split()[1]]
    starts.append(round(start))
    probe = lambda *what: subprocess.run(
        ["ffprobe", "-v", "error", *what, "-of", "csv=p=0", os.path.join(sys.argv[2], f)],
        capture_output=True, text=True, check=True).stdout.strip()
    assert probe("-select_streams", "v:0", "-show_entries", "stream=width,height") == "1920,1080", f
    assert probe("-select_streams", "a:0", "-show_entries", "stream=codec_name") == "aac", f
    assert abs(float(probe("-show_entries", "format=duration")) - length) < 0.5, (f, length)
assert starts == [0, 40, 80, 120, 160], (files, starts)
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
