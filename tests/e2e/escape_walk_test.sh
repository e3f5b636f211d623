#!/usr/bin/env bash
# Escape in the real program closes the topmost thing on screen, one a press: the welcome
# before the shortcut sheet under it, the format chooser, the brand kit, the template picker,
# the export dialog; then over the editor, with a clip selected, the clip menu, a menu of the
# menu bar, the tour, the settings sheet, the Rate and Report dialogs, the screen recording
# setup, the add-ons library, the posts panel, the shortcut sheet, the format menu, the big
# preview, an armed zoom box and the paste-look chooser, each keeping the selection; a clip
# drag and a box selection held while Escape comes, which put everything back; a selected gap;
# and at last the selection itself.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
source "$(dirname "$0")/walk_steps.sh"
harness_need ffmpeg xdotool
harness_xvfb

has() { walk_has "$@"; }
gone() { walk_gone "$@"; }

# escape_row NAME SHOWN STEP...: the steps (as walk_do takes them) open the row's thing, which
# shows as SHOWN: an element id, or "s:EXPR" over the state; one Escape takes it away and the
# selection is what it was.
escape_row() {
  local name="$1" shown="$2" sel
  shift 2
  walk_do "$@"
  case "$shown" in
    s:*) harness_wait_expr "${shown#s:}" ;;
    *) has "$shown" || harness_fail "$name: no $shown" ;;
  esac
  sel="$(harness_state selection)"
  harness_keys Escape
  case "$shown" in
    s:*) harness_wait_expr "not (${shown#s:})" ;;
    *) gone "$shown" || harness_fail "$name: one Escape left $shown" ;;
  esac
  harness_expect "$name: selection" "$(harness_state selection)" "$sel"
}

# held_row NAME SHOWN HOLD: a drag held (walk_do's "hold:") shows SHOWN, if not "-"; Escape while
# the button is down ends it, and once the button is up the project is as it was, with no new
# undo step.
held_row() {
  local name="$1" shown="$2" before undo
  before="$(harness_ask project)"
  undo="$(harness_state undo)"
  walk_do "$3"
  [ "$shown" = - ] || has "$shown" || { walk_release; harness_fail "$name: no $shown"; }
  xdotool key Escape
  [ "$shown" = - ] || gone "$shown" || { walk_release; harness_fail "$name: Escape left $shown"; }
  walk_release
  harness_keys
  harness_expect "$name: the project" "$(harness_ask project)" "$before"
  harness_expect "$name: undo" "$(harness_state undo)" "$undo"
}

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
# In between, the rows that open over the editor and those of held gestures and a gap.
media="$HARNESS_TMP/media"
mkdir -p "$media"
editor_video "$media/a.mp4" 2
editor_video "$media/b.mp4" 2
# The add-ons library asks a catalogue address where nothing answers.
harness_start BREVEL_OPEN="$media/a.mp4,$media/b.mp4" BREVEL_TOOL=menu \
  BREVEL_CATALOG_URL=http://127.0.0.1:9/catalog.json
has context-menu || harness_fail "no clip menu"
clip="$(harness_state selection)"
[ "$clip" != null ] || harness_fail "the clip menu's clip is not selected"
harness_keys Escape
gone context-menu || harness_fail "Escape left the clip menu open"
harness_expect "selection after the menu" "$(harness_state selection)" "$clip"
other="$(walk_other_clip "$clip")"

escape_row "menu bar menu" menu-list menu-File
escape_row tour tour-card menu-Help menu-item-show-the-tour-again
harness_until test -f "$HARNESS_HOME/tour-seen" || harness_fail "no tour-seen"
harness_expect "tour-seen" "$(cat "$HARNESS_HOME/tour-seen")" seen
escape_row settings settings-window menu-File menu-item-settings-
escape_row rate rate-window menu-Help menu-item-rate-tavelin-
escape_row report report-window menu-Help menu-item-report-a-problem-
escape_row "screen recording setup" screen-setup rail-media record-screen
harness_expect "camera look" "$(harness_state cameraLook)" false
escape_row add-ons content-window rail-stickers stickers-more
escape_row posts posts-window posts-open
escape_row "shortcut sheet" shortcuts-window key:question
escape_row "format menu" format-menu format-button
escape_row "big preview" "s:s['bigPreview']" key:f
escape_row "zoom box" "s:s['zoomBoxArmed']" ctx-zoom zoom-here
escape_row "paste-look chooser" paste-look key:ctrl+alt+c "clip-$other" key:ctrl+alt+v

held_row "clip drag" - "hold:clip-$other:0.5:0.6:90:0"
held_row "box selection" marquee "hold:timeline:0.5:0.9:120:-40"

# Row 24: with the magnet off, the first clip deleted leaves a gap, which a click selects.
walk_do tl-magnet "clip-$clip" key:Delete
walk_do "$(walk_first gap-)"
has close-gap || harness_fail "the gap shows no close button"
harness_keys Escape
gone close-gap || harness_fail "Escape kept the gap selected"

walk_do "clip-$other"
harness_wait_state selection "$other"
harness_keys Escape
harness_wait_state selection null
harness_expect "tool" "$(harness_state tool)" null
harness_shot escape_walk_editor
harness_stop
echo "Escape walk: ok"
