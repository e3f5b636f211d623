#!/usr/bin/env bash
# The Help panel's keyboard shortcuts in a 1440x900 window, where the Clipboard rows lie below
# the panel's edge: the wheel scrolls them into view, a key chip brought up that way records a
# new key, the shortcut file holds exactly that change, and the new key works while the old
# one no longer does. TAVELIN_SHOT_DIR, when set, keeps the screenshots.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
harness_need python3 xdotool ffmpeg


harness_xvfb 1440x900x24
harness_start BREVEL_SCREEN=editor BREVEL_WINDOW=1440x900
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 3"
wid="$(harness_window)"

harness_click menu-Help
harness_click menu-item-features-and-shortcuts
harness_click help-shortcuts
harness_poll map '"help-body" in m["items"] and "key-select-forward-0" in m["items"]' \
  >/dev/null || harness_fail "the shortcuts did not open"

chip=key-select-forward-0
# Whether the chip lies wholly inside the panel's scrolling body: its visible box is all of it.
in_view() {
  python3 - "$(harness_ask map)" "$chip" <<'PY'
import json, sys
b = json.loads(sys.argv[1])["items"][sys.argv[2]]
sys.exit(0 if b[3] > 0 and abs(b[1] - b[5]) < 0.5 and abs(b[3] - b[7]) < 0.5 else 1)
PY
}
! in_view || harness_fail "$chip is in view without scrolling: nothing to test"

# The wheel over the panel's body, one notch at a time, each seen by the view before the next.
read -r sx sy <<<"$(harness_point_of help-body 0.5 0.5)"
xdotool mousemove --window "$wid" "$sx" "$sy"
seen=""
for _ in $(seq 40); do
  top="$(harness_get "$(harness_ask map)" "items.$chip.5")"
  xdotool click 5
  harness_poll map 'm["items"][a[0]][5] != float(a[1])' '' "$chip" "$top" >/dev/null ||
    harness_fail "a notch of the wheel did not move the body (the chip stayed at $top)"
  if in_view; then seen=yes; break; fi
done
[ -n "$seen" ] || harness_fail "the wheel never brought $chip into view"
harness_shot shortcut-sheet-scrolled

harness_click "$chip"
harness_keys u
file="$HARNESS_HOME/shortcuts.json"
harness_until test -f "$file" || harness_fail "no shortcuts.json in the data root"
python3 - "$file" <<'PY' || harness_fail "shortcuts.json: $(cat "$file")"
import json, sys
sys.exit(0 if json.load(open(sys.argv[1])) == {"select-forward": ["u"]} else 1)
PY

harness_keys Escape
harness_poll map '"shortcuts-window" not in m["items"]' >/dev/null ||
  harness_fail "Escape left the panel open"
harness_expect "selection before u" "$(harness_state selection)" null
harness_keys u
harness_wait_expr "s['selection'] is not None"
harness_keys Escape
harness_wait_expr "s['selection'] is None"
harness_keys y
harness_expect "selection after y" "$(harness_state selection)" null
harness_stop
echo ok
