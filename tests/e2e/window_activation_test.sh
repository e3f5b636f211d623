#!/usr/bin/env bash
# The window's activation sends what waits in the feedback outbox to the feedback service, here
# a loopback server that records what it is sent. With the start-up checks off (the harness's
# BREVEL_NO_UPDATE_CHECK) nothing else sends it: a review waiting in the outbox at start
# reaches the server once the window has the focus, and the outbox is empty after.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
harness_need python3

server="$HARNESS_TMP/server"
mkdir -p "$server"
python3 "$(dirname "$0")/loopback_server.py" "$server" &
HARNESS_PIDS+=($!)
harness_until test -s "$server/port" || harness_fail "the server did not start"

# The review waits in the outbox of a data root before the editor starts.
home="$HARNESS_TMP/home"
mkdir -p "$home/data"
outbox="$home/feedback-outbox.json"
cat >"$outbox" <<'JSON'
[{"kind": "review", "rating": 4, "message": "Quick to learn", "app_version": "1.0.0",
  "os": "Linux", "os_version": "6", "local_id": "waiting-review-1"}]
JSON
harness_xvfb
harness_start BREVEL_API_URL="http://127.0.0.1:$(cat "$server/port")" HOME="$home" \
  BREVEL_DATA_DIR="$home/data"
harness_wait_state screen Home
xdotool windowfocus --sync "$(harness_window)"
harness_until grep -qsF -- waiting-review-1 "$server/requests.log" ||
  harness_fail "the waiting review did not reach the server"
harness_until sh -c "! test -e '$outbox'" || harness_fail "the outbox stayed: $(cat "$outbox")"
harness_stop
echo "window activation: ok"
