#!/usr/bin/env bash
# Home's quick starts and "Turn a video into a Short" ask the desktop's file window for the
# video and make it the project's one main clip; an empty editor's "Add files" imports what
# the window gives; without the desktop's file-window service the notice says what to install
# and the program goes on.
set -euo pipefail
# A private session bus that starts no services by itself: the desktop's real portal, when it
# is installed, never stands in for the fake one or for its absence.
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg dbus-send xdotool

media="$HARNESS_TMP/media"
mkdir -p "$media"
video="$media/talk.mp4"
editor_video "$video" 1 320x240
log="$HARNESS_TMP/portal.log"

harness_fake_portal FAKE_PORTAL_OPEN="$video" FAKE_PORTAL_LOG="$log"

# The main clips of the open project that play the file, and how many main clips there are.
main_clips_of() {  # FILE
  python3 -c '
import json, sys
p, s, want = json.loads(sys.argv[1]), json.loads(sys.argv[2]), sys.argv[3]
main = s["mainClips"]
playing = [c for c in main if p["assets"][p["clips"][c]["assetId"]]["src"] == want]
print(len(playing), len(main))' "$(harness_ask project)" "$(harness_ask state)" "$1"
}

harness_xvfb
for start in quick-0:Portrait quick-1:Landscape start-short:Portrait; do
  id="${start%%:*}"
  aspect="${start#*:}"
  : >"$log"
  harness_start
  harness_wait_state screen Home
  harness_click "$id"
  harness_wait_state screen Editor
  harness_wait_expr "len(s['mainClips']) == 1"
  [ "$(main_clips_of "$video")" = "1 1" ] ||
    harness_fail "$id: the chosen video is not the one main clip: $(main_clips_of "$video")"
  harness_wait_state aspect "$aspect"
  harness_wait_state formatUndecided false
  asked="$(grep -c '^OpenFile' "$log" || true)"
  [ "$asked" = 1 ] || harness_fail "$id asked the file window $asked times: $(cat "$log")"
  harness_stop
done

# An empty editor's "Add files" brings the chosen file in.
: >"$log"
harness_start
harness_click start-blank
harness_click fmt-later
harness_wait_state screen Editor
harness_click stage-import
harness_wait_expr "len(s['mainClips']) == 1"
[ "$(main_clips_of "$video")" = "1 1" ] ||
  harness_fail "stage-import did not add the chosen video: $(main_clips_of "$video")"
grep -q '^OpenFile' "$log" || harness_fail "stage-import asked no file window: $(cat "$log")"
harness_stop

# Without the desktop's file-window service: the notice names the package to install, and the
# editor still answers and keeps its empty project.
harness_fake_portal_stop
harness_start
harness_click start-blank
harness_click fmt-later
harness_wait_state screen Editor
harness_click stage-import
want="The file window couldn't open: this computer is missing the desktop's file-window service. Install xdg-desktop-portal-gtk"
harness_wait_expr "(s['notice'] or '').startswith(\"$want\")"
harness_wait_expr "s['screen'] == 'Editor' and s['mainClips'] == []"
harness_stop
echo "home pickers: ok"
