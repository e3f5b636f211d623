#!/usr/bin/env bash
# The window's layers in the real program: each opened by its own set-up shows its element in
# "map" (the menu bar, Home, the export dialog, the template picker, the brand kit, the clip
# menu, the shortcut sheet, the welcome, the format chooser, the status notice, the go-to-time
# box and the track rename; the Escape walk opens the others it closes), with a screenshot of
# each. Two layers shown together take a click at a point both cover in the one drawn above:
# the status notice over the export dialog, an open menu of the menu bar over the shortcut
# sheet.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
source "$(dirname "$0")/walk_steps.sh"
harness_need ffmpeg xdotool
harness_xvfb

# layer NAME ID...: the ids in "map" once drawn, then a screenshot named after the layer.
layer() {
  local name="$1"
  shift
  harness_poll map 'all(k in m["items"] for k in a)' '' "$@" >/dev/null ||
    harness_fail "$name: not all of $* in the map"
  harness_shot "layer_$name"
}

harness_start
layer home menu-bar home-drop-area
harness_stop
harness_start BREVEL_SCREEN=editor BREVEL_MENU=export
layer export export-window export-x
harness_stop
for row in "templates template-x" "brand brand-kit" "shortcuts shortcuts-window" \
  "format format-chooser"; do
  set -- $row
  harness_start BREVEL_MENU="$1"
  layer "$1" "$2"
  harness_stop
done

data="$HARNESS_TMP/first/data"
mkdir -p "$data"
harness_start -BREVEL_NO_WELCOME BREVEL_DATA_DIR="$data"
layer welcome welcome
harness_stop

media="$HARNESS_TMP/media"
mkdir -p "$media"
editor_video "$media/a.mp4" 2
editor_video "$media/b.mp4" 2
harness_start BREVEL_OPEN="$media/a.mp4,$media/b.mp4" BREVEL_TOOL=menu
layer clip_menu context-menu
layer notice notice

# The notice above the export dialog takes the click on its close button; the dialog stays.
# The notice is made fresh (the clip copied) just before: it goes by itself after 7 s.
harness_keys Escape
walk_do key:ctrl+c
walk_has notice || harness_fail "copying the clip showed no notice"
walk_do key:ctrl+e
harness_wait_expr "s['export'] is not None"
walk_over notice-close export-window || harness_fail "the notice's close button is not over the export dialog"
walk_do notice-close
walk_gone notice || harness_fail "the click on the notice's close button missed it"
harness_wait_expr "s['export'] is not None"
harness_keys Escape
harness_wait_expr "s['export'] is None"

walk_do key:ctrl+j
layer go_to_time go-to-time
harness_keys Escape
walk_gone go-to-time || harness_fail "Escape left the go-to-time box"
walk_do right:track-name-0
walk_do "$(walk_first menu-rename-track)"
layer rename_track rename-track
harness_stop

# The open menu above the shortcut sheet takes the click on its row: the settings open.
harness_start BREVEL_MENU=shortcuts
walk_has shortcuts-window || harness_fail "no shortcut sheet"
walk_do menu-File
layer menu_over_sheet menu-list shortcuts-window
walk_over menu-item-settings- shortcuts-window || harness_fail "the settings row is not over the sheet"
walk_do menu-item-settings-
walk_has settings-window || harness_fail "the menu row over the sheet did not open the settings"
harness_stop

echo "layer walk: ok"
