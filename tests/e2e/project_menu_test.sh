#!/usr/bin/env bash
# Home's project menu in the real program, with two stored projects: Duplicate makes a third
# card, Delete… asks and then moves the project to Recently deleted, Rename types a new name
# into the stored file. In the editor the project's name renames as one undo step.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
harness_need xdotool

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
name_in() {  # FILE
  python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["name"])' "$1"
}

harness_xvfb
data="$HARNESS_TMP/kept/data"
store older "Older one" 2026-01-02T00:00:00.000Z "$data"
store newer "Newer one" 2026-02-02T00:00:00.000Z "$data"

harness_start BREVEL_DATA_DIR="$data"
harness_wait_state recents 2
harness_click recent-menu-0
harness_click project-duplicate
harness_wait_state notice "Made a copy: “Newer one copy”."
harness_wait_state recents 3

# The copy is the newest card: deleting it moves its file under Recently deleted.
harness_click recent-menu-0
harness_click project-delete
harness_click delete-confirm
harness_wait_state recents 2
deleted="$(for f in "$data/Recently deleted"/*.json; do name_in "$f"; done)"
[ "$deleted" = "Newer one copy" ] ||
  harness_fail "the copy is not under Recently deleted: $(ls "$data/Recently deleted" 2>&1)"

# Renaming the first card's project writes the typed name into its stored file.
harness_click recent-menu-0
harness_click project-rename
harness_keys ctrl+a shift+v o i c e Return
for _ in $(seq 100); do [ "$(name_in "$data/newer.json")" = Voice ] && break; sleep 0.1; done
harness_expect "newer.json's name" "$(name_in "$data/newer.json")" Voice
harness_stop

# In the editor: click the name, type, Enter; one undo step, and ctrl+z puts the old name back.
harness_start BREVEL_SCREEN=editor
old="$(harness_state name)"
harness_click project-name
harness_keys ctrl+a shift+d e m o Return
harness_wait_state name Demo
harness_wait_state undo 1
harness_keys ctrl+z
harness_wait_state name "$old"
harness_stop
echo "project menu: ok"
