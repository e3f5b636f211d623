#!/usr/bin/env bash
# Escape in the real program closes the topmost thing on screen, one a press: the welcome
# before the shortcut sheet under it, the format chooser, the brand kit, the template picker,
# the export dialog; then over the editor, with a clip selected, the clip menu, a menu of the
# menu bar, the tour, the settings sheet, the Rate and Report dialogs (the Report dialog stays
# while its report is sent to a loopback server), the screen recording setup, the posts panel,
# the podcast dialog (it stays while the cameras are lined up), the add-ons library (after its
# failed catalogue fetch the Stickers drawer offers no more), the shortcut sheet, the format
# menu, the big preview, an armed zoom box and the paste-look chooser, each keeping the
# selection; a clip drag, a box selection and a stage drag held while Escape comes, which put
# everything back; a selected gap; and at last the selection itself. Then the best-moments
# sheet over a talk with its words, and a title's Motion and Accent lists.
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

# held_row NAME SHOWN HOLD: a drag held (walk_do's "hold:") shows SHOWN, if not "-" (for
# "moved", the project changes as the pointer goes); Escape while the button is down ends it,
# and once the button is up the project is as it was, with no new undo step.
held_row() {
  local name="$1" shown="$2" before undo
  before="$(harness_ask project)"
  undo="$(harness_state undo)"
  walk_do "$3"
  case "$shown" in
    -) ;;
    moved) harness_poll project 's != json.loads(a[0])' '' "$before" >/dev/null ||
      { walk_release; harness_fail "$name: the project did not follow the drag"; } ;;
    *) has "$shown" || { walk_release; harness_fail "$name: no $shown"; } ;;
  esac
  xdotool key Escape
  case "$shown" in
    -|moved) ;;
    *) gone "$shown" || { walk_release; harness_fail "$name: Escape left $shown"; } ;;
  esac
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
for row in "format format-chooser" "brand brand-window"; do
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
# The feedback service and the library's catalogue stand on a loopback server, which answers
# the catalogue with 500 and holds a sent report until told; the podcast dialog's line-up waits
# on a pipe; the Stickers drawer has one sticker of its own.
server="$HARNESS_TMP/server"
mkdir -p "$server"
echo 500 >"$server/mode.GET"
echo hold >"$server/mode.POST"
python3 "$(dirname "$0")/loopback_server.py" "$server" &
HARNESS_PIDS+=($!)
harness_until test -s "$server/port" || harness_fail "the server did not start"
site="http://127.0.0.1:$(cat "$server/port")"
gate="$HARNESS_TMP/line-up-gate"
mkfifo "$gate"
lib="$HARNESS_TMP/library"
mkdir -p "$lib/stickers"
ffmpeg -loglevel error -y -f lavfi -i "color=c=red:size=64x64" -frames:v 1 "$lib/stickers/star.png"
printf '{"stickers": [{"title": "Star", "file": "stickers/star.png", "group": "shapes"}]}' \
  >"$lib/index.json"
media="$HARNESS_TMP/media"
mkdir -p "$media"
editor_video "$media/a.mp4" 2
editor_video "$media/b.mp4" 2
harness_start BREVEL_OPEN="$media/a.mp4,$media/b.mp4" BREVEL_TOOL=menu BREVEL_API_URL="$site" \
  BREVEL_CATALOG_URL="$site/library/v1/catalog.json" BREVEL_FREE_LIBRARY="$lib" \
  BREVEL_LINE_UP_GATE="$gate"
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
# While the report is being sent the dialog stays; once sent, Escape closes it.
walk_do menu-Help menu-item-report-a-problem-
has report-window || harness_fail "no Report dialog"
xdotool type --delay 10 "It froze"
walk_do report-send
harness_wait_expr "s['feedbackStage'] == 'Some(Sending)'"
harness_keys Escape
harness_expect "the report after Escape while sending" "$(harness_state feedbackStage)" \
  "Some(Sending)"
has report-window || harness_fail "Escape while sending closed the Report dialog"
touch "$server/release"
harness_wait_expr "s['feedbackStage'] == 'Some(Thanks)'"
escape_row "report sent" report-window
escape_row "screen recording setup" screen-setup rail-media record-screen
harness_expect "camera look" "$(harness_state cameraLook)" false
escape_row posts posts-window posts-open
# The podcast dialog with a camera chosen closes; while the cameras are lined up it stays, and
# its Cancel closes it with the timeline as it was.
walk_do rail-media
escape_row "podcast dialog" "s:s['podcastWindow']" podcast-from-project podcast-asset-0
undo="$(harness_state undo)"
walk_do podcast-from-project podcast-asset-0 podcast-asset-1 podcast-make
has podcast-working || harness_fail "the line-up did not start"
harness_keys Escape
harness_expect "the podcast dialog after Escape while lining up" \
  "$(harness_state podcastWindow)" true
walk_do podcast-cancel
harness_wait_expr "s['podcastWindow'] == False and s['undo'] == $undo"
: >"$gate"
editor_close_notice
# The add-ons library opened from the Stickers drawer finds the catalogue unreachable; Escape
# closes it, and the drawer no longer offers more.
walk_do rail-stickers stickers-more
has content-window content-offline || harness_fail "the library sheet did not fail its fetch"
harness_keys Escape
gone content-window || harness_fail "Escape left the library sheet"
has stickers-drawer || harness_fail "the Stickers drawer went with the sheet"
gone stickers-more || harness_fail "the drawer still offers more after the failed fetch"
escape_row "shortcut sheet" shortcuts-window key:question
escape_row "format menu" format-menu format-button
escape_row "big preview" "s:s['bigPreview']" key:f
escape_row "zoom box" "s:s['zoomBoxArmed']" ctx-zoom zoom-here
escape_row "paste-look chooser" paste-look-window key:ctrl+alt+c "clip-$other" key:ctrl+alt+v

held_row "clip drag" - "hold:clip-$other:0.5:0.6:90:0"
held_row "box selection" marquee "hold:timeline:0.5:0.9:120:-40"
# Row 19: the selected clip dragged on the stage.
walk_do "clip-$clip"
harness_wait_state selection "$clip"
held_row "stage drag" moved "hold:preview:0.5:0.5:40:30"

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

# Row 11: the best-moments sheet, over a talk whose words are in the project.
source "$(dirname "$0")/moments_talk.sh"
moments_talk_open
harness_keys Escape
gone moments-window || harness_fail "Escape left the best-moments sheet"
harness_stop

# Row 26: a new title's text tool. Its field has the keyboard at first; a click on the Motion or
# the Accent chooser opens its list, and one Escape closes it with the title still selected.
# In a compact window the tool stands in the bar over the timeline and scrolls there.
source "$(dirname "$0")/panel_scroll.sh"
in_text_tool() { scroll_into_view "$1" text-tool text-tool "the text tool"; }
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x900 BREVEL_SCREEN=editor BREVEL_MENU=title --
harness_poll state 's["selection"] is not None' >/dev/null || harness_fail "no title was added"
in_text_tool text-more
harness_click text-more
in_text_tool text-motion
escape_row "motion list" text-motion-wiggle text-motion
in_text_tool text-accent
escape_row "accent list" text-accent-none text-accent
harness_stop
echo "Escape walk: ok"
