#!/usr/bin/env bash
# The editing keys act only on an open project: on Home and behind the export dialog, "m",
# Right and Ctrl+Z leave the hidden project and the view's state as they were, while in the
# editor the same keys do change them.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

harness_xvfb

# The view's state and the project, without what differs from one moment to the next.
snapshot() {
  python3 -c 'import json, sys
s = json.loads(sys.argv[1]); p = json.loads(sys.argv[2])
for k in ("perf", "fps", "frames"): s.pop(k, None)
print(json.dumps([s, p], sort_keys=True))' "$(harness_ask state)" "$(harness_ask project)"
}

unchanged_by_keys() {  # LABEL X Y
  local before
  before="$(snapshot)"
  harness_press "$2" "$3" m Right ctrl+z m
  [ "$(snapshot)" = "$before" ] || harness_fail "$1: the editing keys changed the project or state"
}

harness_start BREVEL_WINDOW=1440x900
[ "$(harness_get "$(harness_ask state)" screen)" = Home ] || harness_fail "did not start on Home"
unchanged_by_keys Home 301 203
harness_stop

harness_start BREVEL_WINDOW=1440x900 BREVEL_SCREEN=editor BREVEL_MENU=export
# The dialog's size estimate arrives on its own: it must be in before the first snapshot.
for _ in $(seq 600); do
  [[ "$(harness_state exportSize)" == *"working out the size"* ]] || break
  sleep 0.1
done
unchanged_by_keys "export dialog" 305 207
harness_stop

# The same keys and the same wait in the editor: they arrive and edit.
harness_start BREVEL_WINDOW=1440x900 BREVEL_SCREEN=editor
playhead="$(harness_get "$(harness_ask state)" playhead)"
harness_press 309 211 m Right
s="$(harness_ask state)"
[ "$(harness_get "$s" undo)" = 1 ] || harness_fail "m in the editor made no undo step"
[ "$(harness_get "$s" playhead)" != "$playhead" ] || harness_fail "Right did not move the playhead"
harness_stop
echo "ok"
