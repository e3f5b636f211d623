#!/usr/bin/env bash
# File › Settings… in the real editor: the sheet opens over a dimmed window with its storage
# section (no "Use usual folder" while the copies are in the usual folder), a 2 GB limit is
# written to storage.json exactly and chosen again after a restart, and Done closes it.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
harness_need python3 xdotool truncate

harness_xvfb
root="$HARNESS_TMP/kept"
mkdir -p "$root/data" "$root/cache/Preview copies"
# 500 MB of preview copies, sparse, in a name the copies' folder owns.
truncate -s 524288000 "$root/cache/Preview copies/0123456789abcdef.mp4"

open_settings() {
  harness_click menu-File
  harness_click menu-item-settings-
  harness_poll map 'all(k in m["items"] for k in a)' '' settings-scrim settings-window \
    storage-used storage-clear storage-limit-2 storage-limit-8 storage-limit-20 storage-move \
    settings-close >/dev/null || harness_fail "the settings sheet did not open whole"
}

harness_start BREVEL_DATA_DIR="$root/data" BREVEL_CACHE_DIR="$root/cache"
harness_wait_state screen Home
open_settings
harness_ask map | grep -q '"storage-usual"' && harness_fail "storage-usual without a folder"
sleep 0.5
harness_shot settings_sheet
harness_click storage-limit-2
harness_until test -f "$root/storage.json" || harness_fail "storage.json not written"
harness_expect storage.json "$(cat "$root/storage.json")" '{"previewLimitGb":2,"previewFolder":null}'
[ -f "$root/cache/Preview copies/0123456789abcdef.mp4" ] || harness_fail "a copy under 2 GB went"
harness_click settings-close
harness_poll map '"settings-window" not in m["items"]' >/dev/null || harness_fail "Done kept it open"
harness_stop

harness_start BREVEL_DATA_DIR="$root/data" BREVEL_CACHE_DIR="$root/cache"
harness_wait_state screen Home
open_settings
sleep 0.5
harness_shot settings_sheet_after_restart
harness_stop
echo "settings sheet: ok"
