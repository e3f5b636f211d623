#!/usr/bin/env bash
# The Words drawer in the real editor under Xvfb, on a video made at run time and projects
# whose transcript is stored in them: without words it offers the transcript and dims its
# tools; with words it shows them in paragraphs, and a clicked run is cut by "cut-words" with
# its message, by Delete without one, or bleeped on the "Bleeps" track, one undo step each.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"

command -v ffmpeg >/dev/null || harness_fail "missing ffmpeg"
media="$HARNESS_TMP/media"
mkdir -p "$media"
editor_video "$media/talk.mp4" 10

project() {  # FILE ID WORDS-JSON
  editor_one_clip_project "$1" "$2" Words "transcripts={\"a1\": {\"words\": $3}}"
  python3 - "$1" "$media/talk.mp4" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
p["assets"]["a1"]["src"] = sys.argv[2]
if not p["transcripts"]["a1"]["words"]:
    del p["transcripts"]
json.dump(p, open(sys.argv[1], "w"))
PY
}
open_project() {  # FILE ID
  editor_start QT_QPA_PLATFORM=xcb -- "$1"
  harness_until project_is "$2" || harness_fail "$1 did not open"
  harness_click rail-transcript
  harness_wait_state panel Transcript
}
in_map() { python3 -c 'import json, sys; sys.exit(sys.argv[2] not in json.loads(sys.argv[1])["items"])' "$(harness_ask map)" "$1"; }
value() { harness_state "$1"; }
undo_is() { [ "$(harness_state undo)" = "$1" ]; }
project_is() { [ "$(harness_get "$(harness_ask project)" id)" = "$1" ]; }
near() { python3 -c 'import sys; v, w = map(float, sys.argv[1:]); sys.exit(abs(v - w) > 1e-3)' "$@"; }

harness_xvfb

# Without words.
project "$HARNESS_TMP/none.tavelin" words0000001 '[]'
open_project "$HARNESS_TMP/none.tavelin" words0000001
for id in get-transcript words-needs-transcript moments-open remove-pauses; do
  in_map "$id" || harness_fail "no $id without words"
done
in_map remove-fillers && harness_fail "remove-fillers shows without words"
undo="$(value undo)"
# The pause search and Best moments answer without words too; neither changes the project.
harness_click remove-pauses
harness_click moments-open
[ "$(value undo)" = "$undo" ] || harness_fail "a tool without words changed the project"
harness_shot words-none
harness_stop

# With words: two paragraphs (the gap after 3.9 s is over 1.2 s).
words='[{"text": "one", "start": 1.00, "end": 1.30}, {"text": "two", "start": 1.52, "end": 2.00},
  {"text": "three", "start": 3.12, "end": 3.41}, {"text": "four", "start": 3.60, "end": 3.90},
  {"text": "five", "start": 6.00, "end": 6.40}, {"text": "six", "start": 6.60, "end": 7.00}]'
project "$HARNESS_TMP/words.tavelin" words0000002 "$words"
open_project "$HARNESS_TMP/words.tavelin" words0000002
for i in 0 1 2 3 4 5; do in_map "word-$i" || harness_fail "word-$i is not drawn"; done
python3 - "$(harness_ask map)" <<'PY' || harness_fail "the words are not in two paragraphs"
import json, sys
items = json.loads(sys.argv[1])["items"]
y = lambda i: items[f"word-{i}"][1]
assert abs(y(0) - y(3)) < 1 and y(4) > y(3) + 10, {i: y(i) for i in range(6)}
PY
in_map get-transcript && harness_fail "get-transcript shows with words"
in_map remove-fillers || harness_fail "no remove-fillers with words"

# A run of two: the bar with its count, the highlight, both buttons.
harness_click word-1
xdotool keydown shift
harness_click word-2
xdotool keyup shift
harness_until in_map cut-words || harness_fail "no cut-words for a selected run"
in_map bleep-words || harness_fail "no bleep-words for a selected run"
harness_shot words-selected

# One word cut by the button: the table's first row.
harness_click word-1
undo="$(value undo)"
duration="$(value duration)"
harness_click cut-words
harness_wait_expr "s['notice'] == 'Cut 0.8s. Ctrl+Z to undo.'"
near "$(python3 -c "print($duration - $(value duration))")" 0.8333 ||
  harness_fail "the cut removed $duration - $(value duration)"
[ "$(value undo)" = $((undo + 1)) ] || harness_fail "the cut is not one undo step"
in_map cut-words && harness_fail "the selection outlived the cut"

# Delete cuts without a message of its own.
harness_close_notice
harness_click word-0
duration="$(value duration)"
harness_keys Delete
harness_until undo_is $((undo + 2)) || harness_fail "Delete cut nothing"
[ "$(value notice)" = null ] || harness_fail "Delete showed $(value notice)"
python3 -c "import sys; sys.exit(not $(value duration) < $duration)" || harness_fail "no shorter"

# A bleep over the first word left, on the Bleeps track.
harness_click word-0
harness_click bleep-words
harness_wait_expr "s['notice'] == 'Bleeped. Ctrl+Z to undo.'"
[ "$(value undo)" = $((undo + 3)) ] || harness_fail "the bleep is not one undo step"
python3 - "$(harness_ask project)" <<'PY' || harness_fail "no bleep on the Bleeps track"
import json, sys
p = json.loads(sys.argv[1])
bleeps = [t["id"] for t in p["tracks"] if t.get("name") == "Bleeps"]
assert any(c["type"] == "bleep" and c["trackId"] in bleeps for c in p["clips"].values())
PY
harness_shot words-after
harness_stop
echo "words drawer: ok"
