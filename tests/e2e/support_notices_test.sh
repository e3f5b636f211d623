#!/usr/bin/env bash
# The crash notice in the real program: a crash of the last run shows the notice above the
# content with its two buttons; "No thanks" stores the crash as answered, and the next start
# shows no notice. Then Help > Show the Tour Again walks four steps and remembers it.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

header='Tavelin 1.0.0 on linux · 2026-01-02T03:04:05.000Z'

harness_xvfb
root="$HARNESS_TMP/kept"
mkdir -p "$root/data"
printf '%s\npanicked at src/main.rs:1:2:\nboom\n\n' "$header" > "$root/crash.log"

harness_start BREVEL_NO_UPDATE_CHECK=0 BREVEL_DATA_DIR="$root/data"
for _ in $(seq 200); do
  harness_ask map | grep -q '"crash-no"' && break
  sleep 0.05
done
m="$(harness_ask map)"
python3 - "$m" <<'PY' || harness_fail "crash notice not above the content: $m"
import json, sys
items = json.loads(sys.argv[1])["items"]
bar, send, no, home = items["crash-notice"], items["crash-send"], items["crash-no"], items["home-drop-area"]
assert bar[1] + bar[3] <= home[1] + 0.5, (bar, home)
assert send[0] < no[0], (send, no)
PY
harness_click crash-no
for _ in $(seq 100); do
  harness_ask map | grep -q '"crash-notice"' || break
  sleep 0.05
done
harness_ask map | grep -q '"crash-notice"' && harness_fail "the notice stayed"
python3 - "$root/support.json" "$header" <<'PY' || harness_fail "crash_handled not stored"
import json, sys
assert json.load(open(sys.argv[1]))["crash_handled"] == sys.argv[2]
PY
harness_stop

harness_start BREVEL_NO_UPDATE_CHECK=0 BREVEL_DATA_DIR="$root/data"
harness_wait_state screen Home
sleep 0.3
harness_ask map | grep -q '"crash-notice"' && harness_fail "an answered crash came back"

harness_click menu-Help
harness_click menu-item-show-the-tour-again
harness_wait_state tourStep 0
for step in 1 2 3; do
  harness_click tour-next
  harness_wait_state tourStep "$step"
done
harness_click tour-next
harness_wait_state tourStep null
[ "$(cat "$root/tour-seen")" = seen ] || harness_fail "tour-seen not written"
harness_stop
echo "support notices: ok"
