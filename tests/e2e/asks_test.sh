#!/usr/bin/env bash
# The download ask in the real editor under Xvfb, with only loopback reachable: "make-captions"
# without the speech model asks first, with both buttons; "Not now" says nothing was
# downloaded, starts nothing and leaves the models folder empty, and the next press asks again.
set -euo pipefail
if [ -z "${ASKS_TEST_INSIDE:-}" ]; then
  # A network of its own with loopback only: nothing can reach a public address.
  exec unshare -rn env ASKS_TEST_INSIDE=1 bash -c 'ip link set lo up && exec bash "$0"' "$0"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"

command -v ffmpeg >/dev/null || harness_fail "missing ffmpeg"
media="$HARNESS_TMP/media"
models="$HARNESS_TMP/models"
mkdir -p "$media" "$models"
editor_video "$media/talk.mp4" 4

harness_xvfb
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODEL_DIR="$models" -- "$media/talk.mp4"
harness_wait_expr "s['screen'] == 'Editor' and s['importing'] == 0"
editor_close_notice
in_map() { python3 -c 'import json, sys; sys.exit(sys.argv[2] not in json.loads(sys.argv[1])["items"])' "$(harness_ask map)" "$1"; }
value() { harness_state "$1"; }

harness_click rail-captions
undo="$(value undo)"
harness_click make-captions
harness_until in_map download-ask || harness_fail "no download ask"
for id in download-ask-scrim download-yes download-no; do
  in_map "$id" || harness_fail "no $id on the ask"
done
harness_shot download-ask

# A click on the dimmed window beside the card does nothing.
wid="$(harness_window)"
xdotool mousemove --window "$wid" 30 450 click 1
in_map download-ask || harness_fail "a click beside the card closed the ask"

harness_click download-no
harness_wait_expr "s['notice'] == 'No problem. Nothing was downloaded.'"
[ "$(value captionsPending)" = false ] || harness_fail "captions still pending"
[ "$(value transcribing)" = false ] || harness_fail "listening started"
[ "$(value undo)" = "$undo" ] || harness_fail "the project changed"
[ -z "$(ls -A "$models")" ] || harness_fail "the models folder holds $(ls -A "$models")"
in_map download-ask && harness_fail "the ask stayed"

harness_click make-captions
harness_until in_map download-ask || harness_fail "the second press did not ask again"
harness_stop
echo "asks: ok"
