#!/usr/bin/env bash
# The clip keys with the real keyboard on the editor's sample project (main clips 0-9, 9-20,
# 20-27.5 s, playhead at 12): trim to the playhead and slip, select forward and nudge, copy,
# paste and duplicate. Each part starts the editor afresh; each edit is one undo step.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

harness_xvfb

# A field of a clip in the project: CLIP FIELD
clip_value() {
  harness_ask project | python3 -c '
import json, sys
c = json.load(sys.stdin)["clips"]
c = c if isinstance(c, dict) else {x["id"]: x for x in c}
print(c[sys.argv[1]][sys.argv[2]])' "$1" "$2"
}
main_clips() { harness_get "$(harness_ask state)" mainClips | python3 -c 'import json,sys; print(*json.load(sys.stdin))'; }
fresh() {
  harness_stop
  harness_start BREVEL_WINDOW=1440x900 BREVEL_SCREEN=editor
  harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 3 and s['playhead'] == 12.0"
  read -r first second third <<<"$(main_clips)"
}

# q trims the clip under the playhead to it; the magnet closes up and the playhead follows.
fresh
harness_keys q
harness_wait_expr "s['undo'] == 1"
harness_expect "q: the playhead" "$(harness_state playhead)" 9.0
python3 -c "import sys; sys.exit(abs($(clip_value "$second" duration) - 8) > 1e-6)" ||
  harness_fail "q: the second clip lasts $(clip_value "$second" duration), not 8 s"
source_in="$(clip_value "$second" sourceIn)"
harness_keys alt+comma
harness_wait_expr "s['undo'] == 2"
python3 -c "import sys; sys.exit(abs($source_in - $(clip_value "$second" sourceIn) - 1 / 30) > 1e-6)" ||
  harness_fail "alt+comma: sourceIn $source_in became $(clip_value "$second" sourceIn)"

# y takes the third clip (and the captions after 12 s); comma trades it with the second.
fresh
harness_keys y comma
harness_wait_expr "s['mainClips'] == ['$first', '$third', '$second']"
harness_expect "y and comma: one step" "$(harness_state undo)" 1

# Copied, pasted at the end, then duplicated: a new main clip each time, the paste selected.
fresh
harness_keys y ctrl+c End ctrl+v
harness_wait_expr "len(s['mainClips']) == 4"
selected="$(harness_state selection)"
case " $first $second $third " in
  *" $selected "*) harness_fail "the paste left an old clip selected: $selected" ;;
esac
[ -n "$selected" ] && [ "$selected" != null ] || harness_fail "nothing selected after the paste"
harness_keys ctrl+d
harness_wait_expr "len(s['mainClips']) == 5"
harness_stop
echo "ok"
