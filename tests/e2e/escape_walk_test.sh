#!/usr/bin/env bash
# Escape in the real program closes the topmost thing on screen, one a press: the welcome
# before the shortcut sheet under it, the format chooser, the brand kit, the template picker,
# the export dialog, then over the editor the clip menu (the selection kept) and at last the
# selection itself.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg xdotool
harness_xvfb

has() { harness_poll map 'all(k in m["items"] for k in a)' '' "$@" >/dev/null; }
gone() { harness_poll map 'not any(k in m["items"] for k in a)' '' "$@" >/dev/null; }

# Row 2 with row 15 under it: a first start showing the shortcut sheet.
data="$HARNESS_TMP/first/data"
mkdir -p "$data"
harness_start -BREVEL_NO_WELCOME BREVEL_DATA_DIR="$data" BREVEL_MENU=shortcuts
has welcome shortcuts-window || harness_fail "no welcome over the shortcut sheet"
harness_keys Escape
gone welcome || harness_fail "the first Escape left the welcome"
has shortcuts-window || harness_fail "the first Escape closed the sheet as well"
harness_until test -f "$HARNESS_TMP/first/welcome-seen" || harness_fail "no welcome-seen"
harness_expect "welcome-seen" "$(cat "$HARNESS_TMP/first/welcome-seen")" seen
harness_keys Escape
gone shortcuts-window || harness_fail "the second Escape left the shortcut sheet"
harness_stop

# Rows 3 and 13 on Home, 12 and 14 in the editor: each opened at start.
for row in "format format-chooser" "brand brand-kit"; do
  set -- $row
  harness_start BREVEL_MENU="$1"
  has "$2" || harness_fail "$1: no $2"
  harness_keys Escape
  gone "$2" || harness_fail "$1: Escape left $2 open"
  harness_stop
done
harness_start BREVEL_MENU=templates
harness_wait_state templatePicker true
harness_keys Escape
harness_wait_state templatePicker false
harness_stop
harness_start BREVEL_SCREEN=editor BREVEL_MENU=export
harness_wait_expr "s['export'] is not None"
harness_keys Escape
harness_wait_expr "s['export'] is None"
harness_stop

# Rows 23 and 27: the clip menu closes with the clip still selected; then the selection goes.
media="$HARNESS_TMP/media"
mkdir -p "$media"
editor_video "$media/a.mp4" 2
editor_video "$media/b.mp4" 2
harness_start BREVEL_OPEN="$media/a.mp4,$media/b.mp4" BREVEL_TOOL=menu
has context-menu || harness_fail "no clip menu"
clip="$(harness_state selection)"
[ "$clip" != null ] || harness_fail "the clip menu's clip is not selected"
harness_keys Escape
gone context-menu || harness_fail "Escape left the clip menu open"
harness_expect "selection after the menu" "$(harness_state selection)" "$clip"
harness_keys Escape
harness_wait_state selection null
harness_expect "tool" "$(harness_state tool)" null
harness_shot escape_walk_editor
harness_stop
echo "Escape walk: ok"
