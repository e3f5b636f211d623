#!/usr/bin/env bash
# A project opened from its own .tavelin file in the real editor: an edit is written into that
# file, no temporary file is left beside it, and opening it again brings back the playhead,
# the zoom and the open drawer.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"

folder="$HARNESS_TMP/projects-of-mine"
mkdir -p "$folder"
file="$folder/a.tavelin"
editor_one_clip_project "$file" ownfile001 Mine

open_and_wait() {
  editor_start QT_QPA_PLATFORM=xcb -- "$file"
  for _ in $(seq 200); do
    [ "$(harness_get "$(harness_ask project)" id)" = ownfile001 ] && return 0
    sleep 0.05
  done
  harness_fail "a.tavelin did not open"
}

harness_xvfb
open_and_wait
harness_press 300 200 Right Right Right ctrl+equal
harness_click rail-audio
harness_wait_state panel Audio
harness_press 301 200 m
playhead="$(harness_state playhead)"
zoom="$(harness_state zoom)"
in_file() {  # the file holds the marker and the view as the editor shows it
  python3 - "$file" "$playhead" "$zoom" <<'PY' 2>/dev/null
import json, sys
p = json.load(open(sys.argv[1]))
v = p["view"]
assert len(p["markers"]) == 1
assert abs(v["playhead"] - float(sys.argv[2])) < 1e-9 and abs(v["zoom"] - float(sys.argv[3])) < 1e-4
assert v["panel"] == "audio", v
PY
}
for _ in $(seq 400); do in_file && break; sleep 0.05; done
in_file || harness_fail "a.tavelin lacks the edit: $(head -c 600 "$file")"
harness_stop
[ "$HARNESS_STATUS" = 0 ] || harness_fail "the editor ended with $HARNESS_STATUS"
left="$(ls -A "$folder")"
[ "$left" = a.tavelin ] || harness_fail "beside a.tavelin: $left"

open_and_wait
harness_wait_state panel Audio
[ "$(harness_state playhead)" = "$playhead" ] || harness_fail "playhead $(harness_state playhead), not $playhead"
[ "$(harness_state zoom)" = "$zoom" ] || harness_fail "zoom $(harness_state zoom), not $zoom"
harness_stop
echo "ok"
