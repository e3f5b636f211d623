#!/usr/bin/env bash
# Opening a stored project from Home is no change of it: opened from its card and left again
# through File › Back to Home without an edit, its stored "updatedAt" keeps its old time (Home
# does not list it as changed "Just now"), while its view state is written. An edit the next
# time it is open moves the time on.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need xdotool

data="$HARNESS_TMP/data/Projects"
mkdir -p "$data"
mine="$data/mine.json"
editor_one_clip_project "$mine" mine "My talk"
updated() { python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["updatedAt"])' "$mine"; }
has_view() { python3 -c 'import json, sys; sys.exit("view" not in json.load(open(sys.argv[1])))' "$mine"; }
old="$(updated)"

harness_xvfb
harness_start BREVEL_DATA_DIR="$data"
harness_wait_state recents 1
harness_click recent-0
harness_wait_state name "My talk"
editor_close_notice
harness_click menu-File
harness_click menu-item-back-to-home
harness_wait_state screen Home
harness_until has_view || harness_fail "leaving did not write the view state"
harness_expect "the stored time after opening and leaving" "$(updated)" "$old"

# An edit is a change: leaving now stores a new time.
harness_click recent-0
harness_wait_state name "My talk"
editor_close_notice
harness_keys m
harness_wait_state undo 1
harness_click menu-File
harness_click menu-item-back-to-home
harness_wait_state screen Home
[ "$(updated)" != "$old" ] || harness_fail "an edit left the stored time at $old"
harness_stop
echo ok
