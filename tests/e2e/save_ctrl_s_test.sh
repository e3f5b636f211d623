#!/usr/bin/env bash
# Ctrl+S in the real editor, on a private session bus whose file chooser answers from the
# environment: a new project asks where to go and is written there; later edits and Ctrl+S
# write that file again without asking.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
harness_need dbus-send xdotool

out="$HARNESS_TMP/out"
mkdir -p "$out"
log="$HARNESS_TMP/portal.log"

harness_fake_portal FAKE_PORTAL_SAVE="$out/talk" FAKE_PORTAL_LOG="$log"

harness_xvfb
harness_start
harness_keys ctrl+n
harness_wait_state screen Editor
harness_keys ctrl+s
harness_wait_state notice \
  "Saved as talk.tavelin. It keeps itself up to date as you edit; double-click it to carry on later."
file="$out/talk.tavelin"
[ -f "$file" ] || harness_fail "no $file: $(ls "$out")"
[ "$(grep -c SaveFile "$log")" = 1 ] || harness_fail "SaveFile asked other than once: $(cat "$log")"
python3 - "$file" <<'PY' || harness_fail "the file is not the new project: $(cat "$file")"
import json, sys
p = json.load(open(sys.argv[1]))
sys.exit(0 if p["name"] == "Untitled" and p["projectFile"] == sys.argv[1] else 1)
PY

# An edit is written into the file by the autosave, with nothing asked.
harness_keys m
harness_until grep -q '"Marker 1"' "$file" || harness_fail "the edit did not reach $file"
harness_keys ctrl+s
harness_wait_state notice "Saved to talk.tavelin"
[ "$(grep -c SaveFile "$log")" = 1 ] || harness_fail "Ctrl+S asked where again: $(cat "$log")"
ls "$out" | grep -v '^talk.tavelin$' && harness_fail "files left beside it: $(ls "$out")"
harness_stop
echo "ctrl+s: ok"
