#!/usr/bin/env bash
# The top bar and the format menu in the real program: on a short window the format button and
# the record button sit in the bar, on a tall one below it; a shape from the menu is one undo
# step that ctrl+z takes back; a press outside the menu closes it without an edit; Home saves
# the project and lists it.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"

in_bar() {  # MAP ID...: each box's vertical centre within the Home button's span
  python3 - "$@" <<'PY'
import json, sys
items = json.loads(sys.argv[1])["items"]
top, h = items["back"][1], items["back"][3]
for i in sys.argv[2:]:
    b = items[i]
    c = b[1] + b[3] / 2
    if not top <= c <= top + h:
        sys.exit(f"{i} centre {c} outside {top}..{top + h}")
PY
}

below_bar() {  # MAP ID...
  python3 - "$@" <<'PY'
import json, sys
items = json.loads(sys.argv[1])["items"]
bottom = items["back"][1] + items["back"][3]
for i in sys.argv[2:]:
    if items[i][1] <= bottom:
        sys.exit(f"{i} at {items[i][1]} is not below the bar ({bottom})")
PY
}

map_has() {  # ID: whether the map lists it now
  harness_ask map | python3 -c 'import json, sys; sys.exit(0 if sys.argv[1] in json.load(sys.stdin)["items"] else 1)' "$1"
}

map_of_bar() {  # waits for the first frames, then prints the map
  for _ in $(seq 200); do map_has record && map_has back && break; sleep 0.05; done
  harness_ask map
}

editor_start BREVEL_SCREEN=editor BREVEL_WINDOW=1440x1200 --
m="$(map_of_bar)"
below_bar "$m" format-button record || harness_fail "tall window: $(below_bar "$m" format-button record 2>&1)"
harness_stop

harness_xvfb
harness_start BREVEL_SCREEN=editor BREVEL_WINDOW=1440x900
m="$(map_of_bar)"
in_bar "$m" format-button record || harness_fail "short window: $(in_bar "$m" format-button record 2>&1)"
harness_click format-button
harness_click format-16:9
harness_wait_state aspect Landscape
harness_expect undo "$(harness_state undo)" 1
map_has format-16:9 && harness_fail "the menu stayed open after a choice"
harness_keys ctrl+z
harness_wait_state aspect Portrait
harness_stop

harness_start BREVEL_SCREEN=editor BREVEL_WINDOW=1440x900
harness_click format-button
for _ in $(seq 100); do map_has format-16:9 && break; sleep 0.05; done
map_has format-16:9 || harness_fail "the menu did not open"
harness_click stage
for _ in $(seq 100); do map_has format-16:9 || break; sleep 0.05; done
map_has format-16:9 && harness_fail "a press on the stage left the menu open"
harness_expect undo "$(harness_state undo)" 0
harness_click back
harness_wait_state screen Home
harness_wait_state recents 1
ls "$HARNESS_DATA"/*.json >/dev/null 2>&1 || harness_fail "no project file in $HARNESS_DATA"
harness_stop
echo "top bar and format menu: ok"
