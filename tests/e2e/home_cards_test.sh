#!/usr/bin/env bash
# Home in the real program: two stored projects show as cards, the newer first, and open by a
# click; a card's "…" opens only its menu; a project in Recently deleted comes back; the
# format chooser lays its cards out left to right and "Decide later" starts an undecided
# project.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

store() {  # ID NAME UPDATED FOLDER
  mkdir -p "$4"
  python3 - "$4/$1.json" "$1" "$2" "$3" <<'PY'
import json, sys
path, pid, name, updated = sys.argv[1:5]
json.dump({"schemaVersion": 1, "id": pid, "name": name,
           "createdAt": "2026-01-01T00:00:00.000Z", "updatedAt": updated,
           "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
           "assets": {}, "tracks": [], "clips": {}}, open(path, "w"), indent=2)
PY
}

map_x() {  # MAP ID: the left edge of a box of the map
  python3 -c 'import json, sys; print(json.loads(sys.argv[1])["items"][sys.argv[2]][0])' "$1" "$2"
}

harness_xvfb 1600x1400x24
data="$HARNESS_TMP/kept/data"
store older "Older one" 2026-01-02T00:00:00.000Z "$data"
store newer "Newer one" 2026-02-02T00:00:00.000Z "$data"
store gone "Gone one" 2026-01-03T00:00:00.000Z "$data/Recently deleted"

harness_start BREVEL_DATA_DIR="$data" BREVEL_WINDOW=1440x1300
harness_wait_state recents 2
harness_click recent-menu-0
harness_click project-menu-scrim
[ "$(harness_state screen)" = Home ] || harness_fail "the card's menu opened the project"
harness_click recent-menu-0
m="$(harness_ask map)"
echo "$m" | grep -q '"project-menu-scrim"' || harness_fail "no project menu: $m"
[ "$(harness_state screen)" = Home ] || harness_fail "the card's menu opened the project"
harness_click project-menu-scrim

harness_click recently-deleted
harness_click restore-0
harness_wait_state notice "Brought back."
harness_wait_state recents 3

harness_click recent-0
harness_wait_state screen Editor
[ "$(harness_state name)" = "Newer one" ] || harness_fail "opened $(harness_state name)"
harness_stop

harness_start BREVEL_MENU=format
m=""
for _ in $(seq 100); do
  m="$(harness_ask map)"
  echo "$m" | grep -q '"fmt-same"' && break
  sleep 0.05
done
prev=-1
for id in fmt-youtube fmt-shorts fmt-square fmt-portrait fmt-same; do
  x="$(map_x "$m" "$id")"
  python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > float(sys.argv[2]) else 1)' "$x" "$prev" \
    || harness_fail "$id at $x is not right of $prev"
  prev="$x"
done
harness_click fmt-later
harness_wait_state screen Editor
harness_wait_state formatUndecided true
harness_stop
echo "home cards: ok"
