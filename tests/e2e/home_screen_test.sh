#!/usr/bin/env bash
# Home in the real program with one saved project and one in Recently deleted: the navigation,
# the four start cards, the quick starts, the pick area and the recent card are all there; the
# deleted rows show once the section is unfolded; "Blank project" asks for the shape and
# "Turn a video into a Short" opens the editor.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

store() {  # ID FOLDER
  mkdir -p "$2"
  python3 - "$2/$1.json" "$1" <<'PY'
import json, sys
path, pid = sys.argv[1:3]
json.dump({"schemaVersion": 1, "id": pid, "name": pid.title(),
           "createdAt": "2026-01-01T00:00:00.000Z", "updatedAt": "2026-01-02T00:00:00.000Z",
           "settings": {"aspect": "9:16", "fps": 30, "background": "#000000"},
           "assets": {}, "tracks": [], "clips": {}}, open(path, "w"), indent=2)
PY
}

listed() {  # MAP ID...: fails naming the first id the map lacks
  python3 - "$@" <<'PY'
import json, sys
items = json.loads(sys.argv[1])["items"]
missing = [i for i in sys.argv[2:] if i not in items]
sys.exit(f"missing {missing}" if missing else 0)
PY
}

harness_xvfb 1600x1400x24
data="$HARNESS_TMP/kept/data"
store kept "$data"
store gone "$data/Recently deleted"
harness_start BREVEL_DATA_DIR="$data" BREVEL_WINDOW=1440x1300
harness_wait_state recents 1
m="$(harness_ask map)"
listed "$m" nav-home nav-templates nav-brand nav-help start-short start-moments start-template \
  start-blank quick-0 quick-1 quick-screen home-drop-area home-open-file recent-0 \
  recently-deleted || harness_fail "$(listed "$m" nav-home 2>&1)"
listed "$m" restore-0 2>/dev/null && harness_fail "restore-0 before the section was unfolded"
harness_click recently-deleted
for _ in $(seq 100); do listed "$(harness_ask map)" restore-0 2>/dev/null && break; sleep 0.05; done
listed "$(harness_ask map)" restore-0 || harness_fail "no restore-0 after unfolding"

harness_click start-blank
for _ in $(seq 100); do listed "$(harness_ask map)" fmt-youtube 2>/dev/null && break; sleep 0.05; done
listed "$(harness_ask map)" fmt-youtube || harness_fail "no format chooser after start-blank"
harness_click fmt-cancel
harness_click start-short
harness_wait_state screen Editor
harness_stop
echo "home screen: ok"
