#!/usr/bin/env bash
# The window's layers in the real program: each opened by its own start-up set-up shows its
# element in "map" (the menu bar, Home, the export dialog, the template picker, the brand kit,
# the clip menu, the shortcut sheet, the welcome, the format chooser and the status notice),
# with a screenshot of each.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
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
harness_stop

echo "layer walk: ok"
