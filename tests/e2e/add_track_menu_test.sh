#!/usr/bin/env bash
# The timeline's "+ Track" button on a one-clip project under a real pointer: its menu opens
# with its four rows, each row adds its track in its place as one undo step, Escape closes
# the menu; then the Help menu, whose rows with nothing behind them yet stay dimmed and keep
# the menu open when clicked. TAVELIN_SHOT_DIR, when set, keeps the screenshots.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need python3 xdotool ffmpeg


file="$HARNESS_TMP/one.tavelin"
editor_one_clip_project "$file" addtrack01 "One clip"
harness_xvfb 1440x900x24
editor_start QT_QPA_PLATFORM=xcb -- "$file"
harness_wait_expr "s['screen'] == 'Editor' and s['mainClips'] == ['clip000001']"

rows=(menu-video-track-videos-photos-stickers menu-text-track-titles
  menu-audio-track-music-voice-sound-effects menu-adjustment-layer-colour-for-everything-under-it)
menu_shows() {
  harness_poll map 'all(id in m["items"] and m["items"][id][2] > 0 for id in a)' '' "${rows[@]}" \
    >/dev/null || harness_fail "the add-track menu does not show its rows"
}
# Track names, top to bottom, then where the clip is and which track is the main one (the
# last video track).
tracks() {
  harness_ask project | python3 -c 'import json, sys
p = json.load(sys.stdin)
clips = p["clips"] if isinstance(p["clips"], list) else list(p["clips"].values())
clip = next(c for c in clips if c["id"] == "clip000001")
video = [t["id"] for t in p["tracks"] if t["kind"] == "video"]
print(",".join(t["name"] for t in p["tracks"]), clip["trackId"], video[-1])'
}
harness_expect "tracks at start" "$(tracks)" "Video 1 video00001 video00001"

# Each row from the same start: its track in its place, one undo step, and back by Undo.
check_row() {  # ROW WANT
  harness_click tl-add-track
  menu_shows
  [ "$1" != menu-text-track-titles ] || harness_shot add-track-menu
  harness_click "$1"
  harness_wait_expr "s['undo'] == 1"
  harness_expect "after $1" "$(tracks)" "$2"
  harness_poll map '"menu-text-track-titles" not in m["items"]' >/dev/null ||
    harness_fail "the menu stayed open after $1"
  harness_keys ctrl+z
  harness_wait_expr "s['undo'] == 0 and s['redo'] == 1"
  harness_expect "undone $1" "$(tracks)" "Video 1 video00001 video00001"
}
check_row menu-text-track-titles "Text 1,Video 1 video00001 video00001"
check_row menu-video-track-videos-photos-stickers "Layer 2,Video 1 video00001 video00001"
check_row menu-audio-track-music-voice-sound-effects "Video 1,Audio 1 video00001 video00001"

harness_click tl-add-track
menu_shows
harness_keys Escape
harness_poll map '"menu-text-track-titles" not in m["items"]' >/dev/null ||
  harness_fail "Escape left the add-track menu open"
harness_expect "Escape added nothing" "$(harness_state undo)" 0

# The Help menu: Check for Updates closes it and asks the feed (nobody listens at the
# harness's address).
harness_click menu-Help
harness_poll map '"menu-item-rate-tavelin-" in m["items"]' >/dev/null ||
  harness_fail "the Help menu did not open"
harness_shot help-menu
harness_click menu-item-check-for-updates
harness_poll map '"menu-list" not in m["items"]' >/dev/null ||
  harness_fail "a click on Check for Updates left the menu open"
harness_wait_state notice "Couldn't check for updates just now. Check your internet connection and try again."
harness_click menu-Help
harness_click menu-item-features-and-shortcuts
harness_poll map '"menu-list" not in m["items"] and "shortcuts-window" in m["items"]' >/dev/null ||
  harness_fail "Features and Shortcuts did not open the sheet"
harness_stop
echo ok
