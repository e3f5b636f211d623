#!/usr/bin/env bash
# The preview copies' storage in File › Settings…: "Move to another folder…" with a folder
# picked in the desktop's file window moves the copies into its "Tavelin preview copies" and
# storage.json names it, "Use usual folder" brings them back, a restart keeps the chosen folder,
# and Clear removes the copies and says what went, the user's own file left alone.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
harness_need python3 xdotool truncate dbus-send

root="$HARNESS_TMP/kept"
usual="$root/cache/Preview copies"
disk="$HARNESS_TMP/other disk"
mkdir -p "$root/data" "$usual" "$disk"
truncate -s 104857600 "$usual/0123456789abcdef.mp4"
truncate -s 52428800 "$usual/fedcba9876543210.mp4"
echo "mine" >"$usual/notes.txt"
harness_fake_portal FAKE_PORTAL_OPEN="$disk" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"
harness_xvfb

open_settings() {
  harness_click menu-File
  harness_click menu-item-settings-
  harness_poll map '"settings-window" in m["items"]' >/dev/null || harness_fail "no settings sheet"
}
start() {
  # The usual folder is the cache root's, so BREVEL_CACHE_DIR must not force it.
  harness_start BREVEL_DATA_DIR="$root/data" -BREVEL_CACHE_DIR XDG_CACHE_HOME="$root/xdg-cache"
  harness_wait_state screen Home
}

# The copies' usual folder is "Tavelin" in the user's cache folder.
mkdir -p "$root/xdg-cache/Tavelin"
mv "$usual" "$root/xdg-cache/Tavelin/Preview copies"
usual="$root/xdg-cache/Tavelin/Preview copies"

start
open_settings
harness_click storage-move
moved="$disk/Tavelin preview copies"
harness_until test -f "$moved/0123456789abcdef.mp4" || harness_fail "the copies were not moved"
[ -f "$moved/fedcba9876543210.mp4" ] || harness_fail "one copy stayed behind"
[ -f "$usual/notes.txt" ] || harness_fail "the user's own file went"
harness_until grep -q "\"previewFolder\":\"$disk\"" "$root/storage.json" ||
  harness_fail "storage.json does not name the folder: $(cat "$root/storage.json")"
harness_poll map '"storage-usual" in m["items"]' >/dev/null || harness_fail "no Use usual folder"
sleep 0.5
harness_shot storage_moved
harness_stop

# A restart keeps the chosen folder; Use usual folder brings the copies back.
start
open_settings
harness_poll map '"storage-usual" in m["items"]' >/dev/null || harness_fail "the folder was forgotten"
harness_click storage-usual
harness_until test -f "$usual/0123456789abcdef.mp4" || harness_fail "the copies did not come back"
harness_until grep -q '"previewFolder":null' "$root/storage.json" ||
  harness_fail "storage.json still names a folder: $(cat "$root/storage.json")"

harness_click storage-clear
harness_until eval '! test -f "$usual/0123456789abcdef.mp4"' || harness_fail "Clear kept a copy"
[ -f "$usual/notes.txt" ] || harness_fail "Clear removed the user's own file"
harness_poll map '"storage-message" in m["items"]' >/dev/null || harness_fail "no message after Clear"
sleep 0.5
harness_shot storage_cleared
harness_stop

# Clearing as the probe runs it: an earlier run's unfinished copy goes too, the user's file
# stays, and a copy that can't be removed is counted as still in use.
loose="$HARNESS_TMP/loose"
mkdir -p "$loose/00000000000000bb.mp4"
printf 'x' >"$loose/00000000000000bb.mp4/held"
printf 'abc' >"$loose/00000000000000aa.mp4"
printf 'half' >"$loose/00000000000000cc.1-1.part.mp4"
printf 'mine' >"$loose/notes.txt"
harness_expect "the probe's clear" "$("$HARNESS_BIN/tavelin_library_probe" clear "$loose")" "7 1"
harness_expect "what the clear left" "$(ls "$loose" | tr '\n' ' ')" "00000000000000bb.mp4 notes.txt "
echo "storage: ok"
