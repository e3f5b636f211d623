#!/usr/bin/env bash
# The window's layers in the real program: each opened by its own set-up shows its element in
# "map" and its number among the layers the window composed (the menu bar, Home, the crash and
# update notices, Home's project menu, the format menu, the export dialog, the template picker,
# the brand kit, the recording panel with the recording bar, the clip menu, the shortcut sheet,
# the welcome, the format chooser, the tour, the status notice, the go-to-time box, the track
# rename, the paste-look chooser, the posts panel, the podcast dialog, the settings sheet, the
# Rate dialog, each drawer of the rail, the captions' download ask and language ask, the screen
# recording setup, the add-ons library, the review card and the best-moments sheet),
# with a screenshot of each. Two layers shown together take a click at a point both cover in
# the upper one: an open menu of the menu bar over the shortcut sheet, and the status notice
# over the export dialog.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  # A session bus of its own for the fake portal that answers the export's save dialog.
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- \
    bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
source "$(dirname "$0")/walk_steps.sh"
source "$(dirname "$0")/pulse.sh"
harness_need ffmpeg xdotool dbus-send
harness_xvfb

# layer NAME NUMBERS ID...: the ids in "map" once drawn and the layers of the comma-separated
# NUMBERS among those the window composed, then a screenshot named after the layer. The numbers
# are the layers' places from the bottom, 1 the menu bar to 30 the status notice; the format
# menu's catcher is 4, so from the export dialog (5) on a layer's number is one past its row
# in the table of layers.
layer() {
  local name="$1" numbers="$2" got
  shift 2
  harness_poll map 'all(k in m["items"] for k in a)' '' "$@" >/dev/null ||
    harness_fail "$name: not all of $* in the map"
  got="$(harness_poll window 'all(int(n) in s["drawnLayers"] for n in a[0].split(","))' \
    's["drawnLayers"]' "$numbers")" || harness_fail "$name: layers $numbers not drawn (${got})"
  echo "$name: drawn layers $got"
  harness_shot "layer_$name"
}

# A loopback server stands for the update feed, which offers a newer version, and for the
# add-ons catalogue, which it refuses (its files are served before the refusal).
server="$HARNESS_TMP/server"
mkdir -p "$server/site"
echo 500 >"$server/mode.GET"
printf '{"version":"9.0.0","notes":"Faster export","linux":"https://example.org/t.deb"}' \
  >"$server/site/latest.json"
python3 "$(dirname "$0")/loopback_server.py" "$server" &
HARNESS_PIDS+=($!)
harness_until test -s "$server/port" || harness_fail "the server did not start"
site="http://127.0.0.1:$(cat "$server/port")"

# Home with a crash of the last run and one stored project: the crash notice above the content;
# answered, Help's update check brings the update notice; the project card's menu.
root="$HARNESS_TMP/kept"
mkdir -p "$root/data"
printf 'Tavelin 1.0.0 on linux · 2026-01-02T03:04:05.000Z\npanicked at main.rs:1:2:\nboom\n\n' \
  >"$root/crash.log"
python3 - "$root/data/stored0001.json" <<'PY'
import json, sys
json.dump({"schemaVersion": 1, "id": "stored0001", "name": "Stored",
           "createdAt": "2026-01-01T00:00:00.000Z", "updatedAt": "2026-01-02T00:00:00.000Z",
           "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
           "assets": {}, "tracks": [], "clips": {}}, open(sys.argv[1], "w"))
PY
harness_start BREVEL_DATA_DIR="$root/data" BREVEL_NO_UPDATE_CHECK=0 \
  BREVEL_UPDATE_FEED="$site/latest.json"
layer home 1,3 menu-bar home-drop-area
layer crash 2 crash-notice crash-send crash-no
harness_poll map '(lambda n, h: n[1] + n[3] <= h[1] + 0.5)(m["items"]["crash-notice"],
  m["items"]["home-drop-area"])' >/dev/null || harness_fail "the crash notice is not above Home"
walk_do crash-no
walk_gone crash-notice || harness_fail "the crash notice stayed"
walk_do menu-Help menu-item-check-for-updates
layer update 2 update-notice update-download
walk_do update-later
walk_gone update-notice || harness_fail "the update notice stayed"
walk_do recent-menu-0
layer project_menu 11 project-menu project-menu-scrim
harness_stop
harness_start BREVEL_SCREEN=editor BREVEL_MENU=export
layer export 5 export-window export-x
harness_stop
for row in "templates 6 template-x" "brand 7 brand-window" "shortcuts 14 shortcuts-window" \
  "format 21 format-chooser"; do
  set -- $row
  harness_start BREVEL_MENU="$1"
  layer "$1" "$2" "$3"
  harness_stop
done

data="$HARNESS_TMP/first/data"
mkdir -p "$data"
harness_start -BREVEL_NO_WELCOME BREVEL_DATA_DIR="$data"
layer welcome 20 welcome
harness_stop

media="$HARNESS_TMP/media"
mkdir -p "$media"
editor_video "$media/a.mp4" 2
editor_video "$media/b.mp4" 2
# The Stickers drawer has one sticker of its own.
lib="$HARNESS_TMP/library"
mkdir -p "$lib/stickers"
ffmpeg -loglevel error -y -f lavfi -i "color=c=red:size=64x64" -frames:v 1 "$lib/stickers/star.png"
printf '{"stickers": [{"title": "Star", "file": "stickers/star.png", "group": "shapes"}]}' \
  >"$lib/index.json"
harness_start BREVEL_OPEN="$media/a.mp4,$media/b.mp4" BREVEL_TOOL=menu \
  BREVEL_FREE_LIBRARY="$lib" BREVEL_CATALOG_URL="$site/library/v1/catalog.json"
layer clip_menu 9 context-menu
layer notice 30 notice

harness_keys Escape
walk_gone context-menu || harness_fail "Escape left the clip menu open"
walk_do key:ctrl+j
layer go_to_time 13 go-to-time
harness_keys Escape
walk_gone go-to-time || harness_fail "Escape left the go-to-time box"
# A right click on a track's header opens the track's menu.
walk_do right:track-mute-1 menu-rename-track
layer rename_track 10 rename-track
harness_keys Escape
walk_gone rename-track || harness_fail "Escape left the track rename"

# The tour, the posts panel, the settings sheet and the Rate dialog, each let go with Escape.
for row in "tour 22 tour-card menu-Help menu-item-show-the-tour-again" "posts 17 posts-window posts-open" \
  "settings 24 settings-window menu-File menu-item-settings-" \
  "rate 28 rate-window menu-Help menu-item-rate-tavelin-"; do
  set -- $row
  walk_do "${@:4}"
  layer "$1" "$2" "$3"
  harness_keys Escape
  walk_gone "$3" || harness_fail "Escape left the $1 open"
done

# The open menu above the shortcut sheet ("?" pressed while it is open) takes the click on its
# row, at its right end where the sheet lies under it: the settings open.
walk_do menu-File key:question
layer menu_over_sheet 14,29 menu-list shortcuts-window
walk_over menu-item-settings- shortcuts-window 0.97 0.5 ||
  harness_fail "the settings row's end is not over the sheet"
walk_do at:menu-item-settings-:0.97:0.5
walk_has settings-window || harness_fail "the menu row over the sheet did not open the settings"
harness_keys Escape
walk_gone settings-window || harness_fail "Escape left the settings"
harness_keys Escape
walk_gone shortcuts-window || harness_fail "Escape left the shortcut sheet"

# The paste-look chooser, the podcast dialog and the captions' download ask (no speech model).
clip="$(harness_state selection)"
[ "$clip" != null ] || walk_do "$(walk_first clip-)"
clip="$(harness_state selection)"
other="$(walk_other_clip "$clip")"
walk_do key:ctrl+alt+c "clip-$other" key:ctrl+alt+v
layer paste_look 15 paste-look-window
harness_keys Escape
walk_gone paste-look-window || harness_fail "Escape left the paste-look chooser"
editor_close_notice
[ "$(harness_state panel)" = Media ] || walk_do rail-media
walk_do podcast-from-project
layer podcast 19 podcast-window
harness_keys Escape
harness_wait_state podcastWindow false
# Each drawer of the rail, with its screenshot.
for drawer in media audio stickers text infographic transcript captions; do
  walk_do "rail-$drawer"
  layer "drawer_$drawer" 3 drawer
done
# The add-ons library from the Stickers drawer, its catalogue refused.
walk_do rail-stickers stickers-more
layer addons 16 content-window content-offline
harness_keys Escape
walk_gone content-window || harness_fail "Escape left the add-ons library"
walk_do rail-captions make-captions
layer download_ask 23 download-ask download-yes download-no
walk_do download-no
walk_gone download-ask || harness_fail "the download ask stayed"
harness_stop

# The status notice over the export dialog: a new project's format notice comes after the
# dialog BREVEL_MENU opened. A click on the notice's "Change format", a point of the export
# dialog too, reaches the notice: the format menu opens, the dialog stays.
harness_start BREVEL_OPEN="$media/a.mp4,$media/b.mp4" BREVEL_MENU=export
harness_wait_expr "s['export'] is not None and s['notice'] is not None"
layer notice_over_export 5,30 notice notice-change-format export-window
walk_over notice-change-format export-window 0.5 0.5 ||
  harness_fail "the notice's button is not over the export dialog"
walk_do notice-change-format
walk_has format-menu || harness_fail "the click on the notice did not reach it"
layer format_menu 4,5 format-menu export-window
harness_wait_expr "s['notice'] is None and s['export'] is not None"
harness_stop

# The best-moments sheet, over a talk whose words are in the project.
source "$(dirname "$0")/moments_talk.sh"
moments_talk_open
layer moments 18 moments-window
harness_stop

# The recording panel (8) while the screen records with the editor left on screen, beside the
# recording bar; the sound from a private sound server. The bar is a window of its own, whose
# elements the map (the main window's) does not hold: "bar" in the state gives its place.
pulse_start "$HARNESS_TMP/pulse"
editor_start QT_QPA_PLATFORM=xcb PULSE_SERVER="$PULSE_SERVER" --
harness_wait_state screen Home
walk_do quick-screen
harness_wait_state recordMic true
layer screen_setup 26 screen-setup screen-start
walk_do record-hide-app screen-start
harness_wait_state recording true
harness_until xdotool search --name '^Tavelin recording bar$' >/dev/null ||
  harness_fail "no recording bar window"
harness_wait_expr "s['bar'] is not None and len(s['bar']) == 4"
layer recording_panel 8 screen-recording-bar stop-screen
walk_do stop-screen
harness_wait_state recording false
harness_stop
pulse_stop

# The language ask (25): a speech model that hears Hindi, so the captions ask which language
# it is before listening.
models="$HARNESS_TMP/models"
mkdir -p "$models"
"$HARNESS_BIN/tavelin_tiny_model" hindi "$models/ggml-base.bin"
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODEL_DIR="$models" BREVEL_TEST_ANY_MODEL=1 -- "$media/a.mp4"
harness_wait_expr "s['screen'] == 'Editor' and s['importing'] == 0"
editor_close_notice
walk_do rail-captions make-captions
layer language_ask 25 language-ask language-ask-scrim language-ask-no heard-hi
walk_do language-ask-no
walk_gone language-ask || harness_fail "the language ask stayed"
harness_wait_state transcribing false
harness_stop

# The review card (27): the fourth export of a user who started four days ago, the save dialog
# answered by the project's fake portal; the card comes once the finished export is closed.
# The start-up checks are on, as the card asks; the update feed's port is a closed one.
root="$HARNESS_TMP/review"
mkdir -p "$root/data" "$HARNESS_TMP/out"
python3 - "$root/support.json" <<'PY'
import json, sys, time
json.dump({"exports": 3, "first_seen": int(time.time()) - 4 * 86400}, open(sys.argv[1], "w"))
PY
harness_fake_portal FAKE_PORTAL_SAVE="$HARNESS_TMP/out/a.mp4" \
  FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"
editor_start QT_QPA_PLATFORM=xcb BREVEL_GPU=0 BREVEL_DATA_DIR="$root/data" \
  BREVEL_NO_UPDATE_CHECK=0 BREVEL_UPDATE_FEED=http://127.0.0.1:9/latest.json -- "$media/a.mp4"
harness_wait_expr "s['screen'] == 'Editor' and s['importing'] == 0"
editor_close_notice
walk_do key:ctrl+e
harness_wait_state export '{"phase":"choose"}'
walk_do export-go
harness_wait_state export.phase done
walk_do export-done
harness_wait_state export null
layer review_card 27 review-card review-yes
[ -s "$HARNESS_TMP/out/a.mp4" ] || harness_fail "the export wrote nothing"
harness_stop
harness_fake_portal_stop

echo "layer walk: ok"
