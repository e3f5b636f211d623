#!/usr/bin/env bash
# The crash notice and the review card in the real editor: a crash of the last run and three
# exports, the first start four days ago. The crash notice shows at start and no review card;
# answering the notice brings none either; the next finished export brings the card, and
# "Rate Tavelin" on it opens the Rate dialog.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg dbus-send python3 xdotool
export BREVEL_GPU=0

header='Tavelin 1.0.0 on linux · 2026-01-02T03:04:05.000Z'
root="$HARNESS_TMP/kept"
media="$HARNESS_TMP/media"
out="$HARNESS_TMP/out"
mkdir -p "$root/data" "$media" "$out"
printf '%s\npanicked at src/main.rs:1:2:\nboom\n\n' "$header" > "$root/crash.log"
python3 - "$root/support.json" <<'PY'
import json, sys, time
json.dump({"exports": 3, "first_seen": int(time.time()) - 4 * 86400}, open(sys.argv[1], "w"))
PY
editor_video "$media/talk.mp4" 1

harness_fake_portal FAKE_PORTAL_SAVE="$out/talk.mp4" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"
harness_xvfb 1600x1000x24
# The switch off, so the start looks for the crash; the feed's port is a closed one.
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x900 BREVEL_DATA_DIR="$root/data" \
  BREVEL_NO_UPDATE_CHECK=0 BREVEL_UPDATE_FEED=http://127.0.0.1:9/latest.json -- "$media/talk.mp4"
harness_poll map '"crash-notice" in m["items"] and "crash-no" in m["items"]' >/dev/null ||
  harness_fail "no crash notice at start"
harness_ask map | grep -q '"review-card"' && harness_fail "a review card beside the crash notice"
editor_close_notice
sleep 0.3
harness_shot crash_notice

harness_click crash-no
harness_poll map '"crash-notice" not in m["items"]' >/dev/null || harness_fail "the notice stayed"
python3 - "$root/support.json" "$header" <<'PY' || harness_fail "crash_handled not stored"
import json, sys
assert json.load(open(sys.argv[1]))["crash_handled"] == sys.argv[2]
PY
harness_ask map | grep -q '"review-card"' && harness_fail "a review card before an export"

harness_press 700 300 ctrl+e
harness_wait_state export '{"phase":"choose"}'
harness_click export-go
harness_wait_state export.phase done
counted() {
  python3 -c 'import json, sys; m = json.load(open(sys.argv[1])); sys.exit(0 if m["exports"] == 4 and m["review_asked"] is True else 1)' "$root/support.json"
}
harness_until counted || harness_fail "the export was not counted: $(cat "$root/support.json")"
harness_ask map | grep -q '"review-card"' && harness_fail "the card over the export dialog"
harness_click export-done
harness_wait_state export null
harness_poll map '"review-card" in m["items"] and "review-yes" in m["items"]' >/dev/null ||
  harness_fail "no review card after the export"
sleep 0.3
harness_shot review_card

harness_click review-yes
harness_poll map '"rate-window" in m["items"] and "review-card" not in m["items"]' >/dev/null ||
  harness_fail "Rate Tavelin did not open the Rate dialog"
harness_stop
echo "review card: ok"
