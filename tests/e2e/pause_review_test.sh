#!/usr/bin/env bash
# The pause review in the real editor under Xvfb, on a video whose sound has one silent gap:
# the remove-pauses button counts it once the waveform is in, the review lists it with its
# length chips, a row click plays from a second before it and a second click stops it there,
# Cancel cuts nothing and Remove cuts only the ticked rows as one undo step.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"

command -v ffmpeg >/dev/null || harness_fail "missing ffmpeg"
media="$HARNESS_TMP/media"
mkdir -p "$media"
# Tone, a second of silence from 4 s, tone again: 10 s in all.
ffmpeg -loglevel error -y -f lavfi -i "testsrc=size=320x240:rate=30:duration=10" \
  -f lavfi -i "aevalsrc=0.5*sin(2*PI*300*t)*(1-between(t\,4\,5)):s=48000:d=10" \
  -pix_fmt yuv420p -shortest "$media/gap.mp4"
file="$HARNESS_TMP/gap.tavelin"
editor_one_clip_project "$file" pauses00001 Pauses \
  'transcripts={"a1": {"words": [{"text": "before", "start": 1.0, "end": 3.8}, {"text": "after", "start": 5.2, "end": 9.0}]}}'
python3 - "$file" "$media/gap.mp4" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
p["assets"]["a1"]["src"] = sys.argv[2]
json.dump(p, open(sys.argv[1], "w"))
PY

in_map() { python3 -c 'import json, sys; sys.exit(sys.argv[2] not in json.loads(sys.argv[1])["items"])' "$(harness_ask map)" "$1"; }
value() { harness_state "$1"; }
undo_is() { [ "$(harness_state undo)" = "$1" ]; }
project_is() { [ "$(harness_get "$(harness_ask project)" id)" = "$1" ]; }

harness_xvfb
editor_start QT_QPA_PLATFORM=xcb -- "$file"
harness_until project_is pauses00001 || harness_fail "the project did not open"
harness_click rail-transcript
harness_wait_state panel Transcript
in_map remove-pauses || harness_fail "no remove-pauses"

# The search finds the gap once the waveform is in; until then it lists none.
found=0
for _ in $(seq 100); do
  harness_click remove-pauses
  if in_map review-0; then found=1; break; fi
  sleep 0.2
done
[ "$found" = 1 ] || harness_fail "the gap was not found once the waveform came"
in_map review-1 && harness_fail "more than one pause listed"
for id in review review-tick-0 review-apply review-cancel pause-length-0 pause-length-1 pause-length-2; do
  in_map "$id" || harness_fail "no $id in the review"
done
harness_shot pause-review

# Longer pauses only: the 1 s gap (0.76 s once the margins are kept) is too short for Long.
harness_click pause-length-2
harness_poll map '"review-0" not in m["items"] and "review" in m["items"]' >/dev/null ||
  harness_fail "Long still lists the gap"
harness_click pause-length-0
harness_until in_map review-0 || harness_fail "Short lost the gap"

# A row click plays from a second before the pause.
harness_click review-0
harness_wait_expr "s['playing'] == True"
python3 -c "import sys; p = float(sys.argv[1]); sys.exit(not 3.05 <= p <= 5.5)" "$(value playhead)" ||
  harness_fail "the row played from $(value playhead)"
# A second click on the playing row stops it a second before the pause.
harness_click review-0
harness_wait_expr "s['playing'] == False"
python3 -c "import sys; p = float(sys.argv[1]); sys.exit(not 2.9 <= p <= 4.6)" "$(value playhead)" ||
  harness_fail "the second click left the playhead at $(value playhead)"

# Cancel cuts nothing.
undo="$(value undo)"
duration="$(value duration)"
harness_click review-cancel
harness_poll map '"review" not in m["items"]' >/dev/null || harness_fail "Cancel left the review open"
[ "$(value undo)" = "$undo" ] || harness_fail "Cancel changed the project"

# Remove cuts the ticked row as one step.
harness_click remove-pauses
harness_until in_map review-apply || harness_fail "no review the second time"
harness_click review-apply
harness_until undo_is $((undo + 1)) || harness_fail "Remove made no undo step"
python3 -c "import sys; d, w = map(float, sys.argv[1:]); sys.exit(not 0.6 <= w - d <= 0.85)" \
  "$(value duration)" "$duration" || harness_fail "Remove cut $duration to $(value duration)"
harness_stop
echo "pause review: ok"
