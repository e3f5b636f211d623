#!/usr/bin/env bash
# The window's layers in the real program: each opened by its own set-up shows its element in
# "map" (the menu bar, Home, the export dialog, the template picker, the brand kit, the clip
# menu, the shortcut sheet, the welcome, the format chooser, the status notice, the go-to-time
# box and the track rename; the Escape walk opens the others it closes), with a screenshot of
# each. An open menu of the menu bar shown over the shortcut sheet takes a click at a point both
# cover.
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

harness_keys Escape
walk_gone context-menu || harness_fail "Escape left the clip menu open"
walk_do key:ctrl+j
layer go_to_time go-to-time
harness_keys Escape
walk_gone go-to-time || harness_fail "Escape left the go-to-time box"
# A right click on a track's header opens the track's menu.
walk_do right:track-mute-1 menu-rename-track
layer rename_track rename-track
harness_keys Escape
walk_gone rename-track || harness_fail "Escape left the track rename"

# The open menu above the shortcut sheet ("?" pressed while it is open) takes the click on its
# row, at its right end where the sheet lies under it: the settings open.
walk_do menu-File key:question
layer menu_over_sheet menu-list shortcuts-window
walk_over menu-item-settings- shortcuts-window 0.97 0.5 ||
  harness_fail "the settings row's end is not over the sheet"
walk_do at:menu-item-settings-:0.97:0.5
walk_has settings-window || harness_fail "the menu row over the sheet did not open the settings"
harness_stop

echo "layer walk: ok"
