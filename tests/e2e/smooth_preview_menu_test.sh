#!/usr/bin/env bash
# The smooth-preview choice of one video, where a user finds it: a heavy video opened in the
# editor starts its light preview copy; a right press on its row in the media list shows the
# three "Smooth preview: " rows with "Automatic" ticked; "Off" is one undo step that writes
# "smoothPreview": "off" and stops the copy; the rows are there again on the next press.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg xdotool
harness_xvfb

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=size=3840x2160:rate=30000/1001:duration=20" \
  -c:v libx264 -preset ultrafast -g 600 -pix_fmt yuv420p "$media/uhd.mp4"

editor_start QT_QPA_PLATFORM=xcb -- "$media/uhd.mp4"
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 1"
harness_poll state 's["copying"] is not None' >/dev/null ||
  harness_fail "no preview copy was started: $(harness_ask state)"
asset="$(harness_ask project | python3 -c 'import json, sys; print(next(iter(json.load(sys.stdin)["assets"])))')"
undo0="$(harness_state undo)"

rows='["menu-smooth-preview-automatic", "menu-smooth-preview-off", "menu-smooth-preview-on"]'
harness_click "asset-$asset" 3
harness_poll map 'all(k in m["items"] for k in json.loads(a[0]))' '' "$rows" >/dev/null ||
  harness_fail "the asset menu has no smooth-preview rows: $(harness_ask map)"
harness_shot smooth-preview-menu
harness_click menu-smooth-preview-off
harness_wait_state undo $((undo0 + 1))
[ "$(harness_ask project | python3 -c 'import json, sys; print(next(iter(json.load(sys.stdin)["assets"].values())).get("smoothPreview"))')" = off ] ||
  harness_fail "the asset is not set to off: $(harness_ask project)"
harness_poll state 's["copying"] is None' >/dev/null ||
  harness_fail "the copy goes on after Off: $(harness_get "$(harness_ask state)" copying)"

harness_click "asset-$asset" 3
harness_poll map 'all(k in m["items"] for k in json.loads(a[0]))' '' "$rows" >/dev/null ||
  harness_fail "the menu did not open again"
harness_keys Escape
harness_stop
echo ok
