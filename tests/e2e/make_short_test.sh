#!/usr/bin/env bash
# Make my Short from Home in the real editor under Xvfb, with only loopback reachable and the
# project's fake portal answering the file window: a portrait video whose sound has two
# silent gaps becomes a project; the speech model is absent, so the download ask appears and
# the run goes on without the words; the card shows while it runs and the run ends with the
# notice naming the pauses cut, the cut one undo step.
set -euo pipefail
if [ -z "${MAKE_SHORT_INSIDE:-}" ]; then
  exec unshare -rn env MAKE_SHORT_INSIDE=1 dbus-run-session \
    --config-file="$(dirname "$0")/bare_bus.conf" -- \
    bash -c 'ip link set lo up && exec bash "$0"' "$0"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg dbus-send xdotool

media="$HARNESS_TMP/media"
models="$HARNESS_TMP/models"
mkdir -p "$media" "$models"
video="$media/talk.mp4"
# Tone with silence at 3–4 s and 6–7 s, 9 s in all, upright.
ffmpeg -loglevel error -y -f lavfi -i "testsrc=size=360x640:rate=30:duration=9" \
  -f lavfi -i "aevalsrc=0.5*sin(2*PI*300*t)*(1-between(t\,3\,4))*(1-between(t\,6\,7)):s=48000:d=9" \
  -pix_fmt yuv420p -shortest "$video"
harness_fake_portal FAKE_PORTAL_OPEN="$video" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"

in_map() { python3 -c 'import json, sys; sys.exit(sys.argv[2] not in json.loads(sys.argv[1])["items"])' "$(harness_ask map)" "$1"; }

harness_xvfb
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODEL_DIR="$models" --
harness_wait_state screen Home
harness_click start-short
harness_wait_state screen Editor

# The card may come and go between two looks; it is looked for while the run lasts.
saw_card=0
for _ in $(seq 600); do
  m="$(harness_ask map)"
  if python3 -c 'import json, sys; i = json.loads(sys.argv[1])["items"]; sys.exit(not ("short-card" in i and "short-cancel" in i))' "$m"; then
    saw_card=1
    harness_shot make-short-card
  fi
  n="$(harness_state notice)"
  case "$n" in "Your Short is ready"*) break ;; esac
  sleep 0.05
done
notice="$(harness_state notice)"
case "$notice" in
  "Your Short is ready: cut 2 pauses ("*" s). Ctrl+Z undoes each step."*) ;;
  *) harness_fail "the run ended with: $notice" ;;
esac
in_map download-ask || harness_fail "the download ask did not appear"
in_map short-card && harness_fail "the card outlived the run"
[ -z "$(ls -A "$models")" ] || harness_fail "something was downloaded: $(ls -A "$models")"
# The import, the fill and the cut; the cut alone undoes the pauses.
duration="$(harness_state duration)"
python3 -c "import sys; sys.exit(not float(sys.argv[1]) < 8.0)" "$duration" ||
  harness_fail "nothing was cut: $duration s"
harness_click download-no
harness_wait_state notice "No problem. Nothing was downloaded."
xdotool windowfocus --sync "$(harness_window)"
harness_keys ctrl+z
for _ in $(seq 200); do
  python3 -c "import sys; sys.exit(not float(sys.argv[1]) > 8.5)" "$(harness_state duration)" && break
  sleep 0.05
done
python3 -c "import sys; sys.exit(not float(sys.argv[1]) > 8.5)" "$(harness_state duration)" ||
  harness_fail "one undo did not put the pauses back"
harness_shot make-short-done
harness_stop
echo "make my short: ok (card seen by a poll: $saw_card)"
