#!/usr/bin/env bash
# Leaving a template preview for another project in the real editor, on a private session bus
# whose file chooser answers from the environment: after Ctrl+N, after Ctrl+O and after
# File › Back to Home the project then open is stored again as it is edited and at quit. And a
# new project starts the tour when the tour was never seen.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg dbus-send xdotool python3

media="$HARNESS_TMP/media"
mkdir -p "$media"
editor_video "$media/a.mp4" 1
other="$HARNESS_TMP/other.tavelin"
editor_one_clip_project "$other" other-project "Other talk"

# has FILE TEXT: the file mentions the text.
has() { grep -qF "$2" "$1" 2>/dev/null; }

open_id() {
  harness_ask project | python3 -c 'import json, sys; print(json.load(sys.stdin)["id"])'
}

preview_travel() {
  harness_wait_state templatePicker true
  harness_click tpreview-travel
  harness_wait_state templatePreview true
}

harness_xvfb

# ---- Ctrl+N during a preview started from Home.
harness_fake_portal FAKE_PORTAL_OPEN="$media/a.mp4"
harness_start
harness_click start-template
preview_travel
harness_keys ctrl+n
harness_wait_expr "not s['templatePreview'] and s['screen'] == 'Editor' and s['name'] == 'Untitled'"
harness_keys ctrl+i
harness_wait_expr "len(s['mainClips']) == 1 and s['importing'] == 0"
id="$(open_id)"
stored="$HARNESS_DATA/$id.json"
harness_until has "$stored" a.mp4 || harness_fail "the new project was never stored"
harness_keys m
harness_until has "$stored" '"Marker 1"' || harness_fail "the autosave did not store the marker"
# A frame on: a marker never goes where one already is.
harness_keys Right m
harness_stop
has "$stored" '"Marker 2"' || harness_fail "the quit did not store the second marker"
harness_fake_portal_stop

# ---- Ctrl+O during a preview: the file opened keeps itself up to date.
harness_fake_portal FAKE_PORTAL_OPEN="$other"
harness_start
harness_click start-template
preview_travel
harness_keys ctrl+o
harness_wait_expr "not s['templatePreview'] and s['screen'] == 'Editor' and s['name'] == 'Other talk'"
editor_close_notice
harness_keys m
harness_until has "$other" '"Marker 1"' || harness_fail "the opened file did not get the marker"
harness_until has "$HARNESS_DATA/other-project.json" '"Marker 1"' ||
  harness_fail "the stored copy did not get the marker"
harness_stop
harness_fake_portal_stop

# ---- File › Back to Home during a preview over the user's project: the project comes back
# with the picker; then Home, and the project reopened holds its edit and stores the next.
data="$HARNESS_TMP/home-data"
mkdir -p "$data/Projects"
mine="$data/Projects/mine.json"
editor_one_clip_project "$mine" mine "My talk"
harness_start BREVEL_DATA_DIR="$data/Projects"
harness_click recent-0
harness_wait_state name "My talk"
editor_close_notice
harness_keys m
harness_until has "$mine" '"Marker 1"' || harness_fail "the first marker was not stored"
harness_click template-insert
preview_travel
harness_click menu-File
harness_click menu-item-back-to-home
harness_wait_expr "not s['templatePreview'] and s['templatePicker'] and s['screen'] == 'Editor' and s['name'] == 'My talk'"
harness_keys Escape
harness_wait_state templatePicker false
harness_click menu-File
harness_click menu-item-back-to-home
harness_wait_state screen Home
harness_click recent-0
harness_wait_state name "My talk"
harness_ask project | grep -qF '"Marker 1"' || harness_fail "the reopened project lost its marker"
editor_close_notice
harness_keys Right m
harness_until has "$mine" '"Marker 2"' || harness_fail "the reopened project was not stored"
harness_stop

# ---- The tour on a new project, with the welcome screen seen before.
root="$HARNESS_TMP/tour"
mkdir -p "$root/Projects"
: >"$root/welcome-seen"
harness_start -BREVEL_NO_WELCOME BREVEL_DATA_DIR="$root/Projects"
harness_keys ctrl+n
harness_wait_expr "s['screen'] == 'Editor' and s['tourStep'] == 0 and s['panel'] == 'Media'"
harness_stop
echo "project switch: ok"
