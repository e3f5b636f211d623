#!/usr/bin/env bash
# The key table end to end: split, undo and redo, stepping, jumping, zoom, shuttle, the keys
# on Home, a user's shortcut file, and the shortcut sheet's layouts and recording.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

harness_xvfb

main_count() { harness_get "$(harness_ask state)" mainClips | python3 -c 'import json,sys; print(len(json.load(sys.stdin)))'; }
state() { harness_get "$(harness_ask state)" "$1"; }

harness_start BREVEL_WINDOW=1440x900 BREVEL_SCREEN=editor
clips="$(main_count)"
harness_keys s
harness_expect "s splits" "$(main_count)" "$((clips + 1))"
harness_expect "one undo step" "$(state undo)" 1
harness_keys ctrl+z
harness_expect "ctrl+z" "$(main_count)" "$clips"
harness_expect "one redo step" "$(state redo)" 1
harness_keys ctrl+shift+z ctrl+z ctrl+y
harness_expect "redo twice" "$(main_count)" "$((clips + 1))"
harness_keys Home Right
python3 -c "import sys; sys.exit(abs(float('$(state playhead)') - 1/30) > 1e-6)" ||
  harness_fail "Home Right: playhead $(state playhead)"
harness_keys End
harness_expect "End" "$(state playhead)" "$(state duration)"
# The zoom starts fitted to the timeline's width; the keys scale it by 3/2 and 2/3.
zoom0="$(state zoom)"
near() {  # WHAT GOT WANT
  python3 -c "import sys; sys.exit(abs($2 - $3) > 1e-3 * $3)" || harness_fail "$1: got $2, wanted $3"
}
harness_keys ctrl+plus
near "zoom in" "$(state zoom)" "$(python3 -c "print(min($zoom0 * 1.5, 400))")"
harness_keys ctrl+minus
near "zoom out" "$(state zoom)" "$(python3 -c "print(min($zoom0 * 1.5, 400) * 2 / 3)")"
# Four shuttle presses play at 8x, so a slow machine may see the end of the 27.5-s project
# before it asks: playing, or stopped at the very end, both say the shuttle played.
harness_keys Home l l l l
s="$(harness_ask state)"
if [ "$(harness_get "$s" playing)" != true ]; then
  harness_expect "8x played to the end" "$(harness_get "$s" playhead)" "$(harness_get "$s" duration)"
fi
# At 1x the end is far off: k stops the playhead where it is.
harness_keys Home l
harness_expect "playing" "$(state playing)" true
harness_keys k
s="$(harness_ask state)"
harness_expect "k stops" "$(harness_get "$s" playing)" false
harness_expect "the playhead stays after k" "$(state playhead)" "$(harness_get "$s" playhead)"
harness_stop

# On Home the editing keys do nothing; the global ones work.
harness_start BREVEL_WINDOW=1440x900
harness_keys m s Right space ctrl+z
harness_expect "undo on Home" "$(state undo)" 0
harness_expect "playhead on Home" "$(state playhead)" 12.0
harness_keys ctrl+n
harness_expect "ctrl+n" "$(state screen)" Editor
harness_stop

# A user's file moves split to x.
root="$HARNESS_TMP/keys"
mkdir -p "$root/Projects"
printf '{"split":["x"]}' >"$root/shortcuts.json"
harness_start BREVEL_WINDOW=1440x900 BREVEL_SCREEN=editor BREVEL_DATA_DIR="$root/Projects"
clips="$(main_count)"
harness_keys s
harness_expect "s is free" "$(main_count)" "$clips"
harness_keys x
harness_expect "x splits" "$(main_count)" "$((clips + 1))"
harness_stop

# The sheet: a layout writes its file, the default layout removes it, and a recorded key
# moves from the row that had it.
rm -f "$root/shortcuts.json"
harness_start BREVEL_WINDOW=1440x900 BREVEL_SCREEN=editor BREVEL_DATA_DIR="$root/Projects" \
  BREVEL_MENU=shortcuts
harness_click help-shortcuts
harness_click keys-preset-2
harness_keys shift
want='{
  "big-preview": [
    "secondary-shift-f"
  ],
  "disable": [
    "v"
  ],
  "split": [
    "secondary-b"
  ],
  "trim-end": [
    "alt-]"
  ],
  "trim-start": [
    "alt-["
  ]
}'
[ "$(cat "$root/shortcuts.json")" = "$want" ] || harness_fail "layout 2 wrote $(cat "$root/shortcuts.json")"
[ "$(tail -c1 "$root/shortcuts.json" | od -An -c | tr -d ' ')" = "}" ] || harness_fail "final newline"
harness_shot shortcut_sheet_layout_2
harness_click keys-preset-0
harness_keys shift
[ ! -e "$root/shortcuts.json" ] || harness_fail "the default layout left the file"
harness_click key-split-0
harness_keys n
want='{
  "snapping": [],
  "split": [
    "n",
    "secondary-b",
    "secondary-k"
  ]
}'
[ "$(cat "$root/shortcuts.json")" = "$want" ] || harness_fail "recording wrote $(cat "$root/shortcuts.json")"
harness_keys Escape
clips="$(main_count)"
harness_keys n
harness_expect "n splits" "$(main_count)" "$((clips + 1))"
harness_stop
# Ctrl+Q right after a split: the program ends with 0 and the split is on disk.
harness_start BREVEL_WINDOW=1440x900 BREVEL_SCREEN=editor
first="$(harness_get "$(harness_ask state)" mainClips.0)"
main_track="$(harness_ask project | python3 -c 'import json,sys
c = json.load(sys.stdin)["clips"]
c = c if isinstance(c, list) else list(c.values())
print([x for x in c if x["id"] == sys.argv[1]][0]["trackId"])' "$first")"
main_on_disk() { python3 -c 'import json,sys
c = json.load(open(sys.argv[1]))["clips"]
c = c if isinstance(c, list) else list(c.values())
print(sum(1 for x in c if x["trackId"] == sys.argv[2]))' "$1" "$main_track"; }
before="$(main_count)"
wid="$(harness_window)"
xdotool windowfocus --sync "$wid"
xdotool key --delay 20 s ctrl+q
for _ in $(seq 200); do kill -0 "$HARNESS_PID" 2>/dev/null || break; sleep 0.05; done
kill -0 "$HARNESS_PID" 2>/dev/null && harness_fail "ctrl+q did not end the program"
code=0
wait "$HARNESS_PID" || code=$?
HARNESS_PID=""
harness_expect "exit status" "$code" 0
saved="$(ls "$HARNESS_DATA"/*.json | head -n1)"
[ -n "$saved" ] || harness_fail "no project was stored"
harness_expect "stored main clips" "$(main_on_disk "$saved")" "$((before + 1))"
echo "ok"
