#!/usr/bin/env bash
# The window's activation sends what waits in the feedback outbox to the feedback service, here
# a loopback server that records what it is sent, at most once a minute. With the start-up
# checks off (the harness's BREVEL_NO_UPDATE_CHECK) nothing else sends it: a review waiting in
# the outbox at start goes to the server once the window has the focus; the service refuses it,
# and the outbox keeps it. The focus goes to another window and comes back, again and again,
# until a minute has let a later activation send it once more: the service takes it this time,
# and the outbox is empty after.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
harness_need python3 xdotool xev

server="$HARNESS_TMP/server"
mkdir -p "$server"
echo 500 >"$server/mode"
python3 "$(dirname "$0")/loopback_server.py" "$server" &
HARNESS_PIDS+=($!)
harness_until test -s "$server/port" || harness_fail "the server did not start"
sent() { grep -csF -- waiting-review-1 "$server/requests.log" || true; }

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
wid="$(harness_window)"
xdotool windowfocus --sync "$wid"
harness_until sh -c "[ \"\$(grep -csF -- waiting-review-1 '$server/requests.log')\" -ge 1 ]" ||
  harness_fail "the waiting review did not reach the server"
grep -qsF -- waiting-review-1 "$outbox" || harness_fail "the refused review left the outbox"

# Another window to take the focus.
xev -name focus-away -geometry 100x100+0+0 >/dev/null 2>&1 &
HARNESS_PIDS+=($!)
harness_until xdotool search --name '^focus-away$' >/dev/null || harness_fail "no other window"
away="$(xdotool search --name '^focus-away$' | head -n1)"
echo 201 >"$server/mode"
# Each round waits until the window itself counts as inactive (Qt says so only after a delay
# of its own), then active again; the second send can't come before the minute since the first
# is over.
active_is() {  # true|false
  harness_poll window 's["active"] == (a[0] == "true")' '' "$1" >/dev/null ||
    harness_fail "the window's activation never became $1"
}
end=$((SECONDS + 60 + 3 * HARNESS_WAIT))
until [ "$(sent)" -ge 2 ]; do
  ((SECONDS < end)) || harness_fail "no later activation sent the outbox again"
  xdotool windowfocus --sync "$away"
  active_is false
  xdotool windowfocus --sync "$wid"
  active_is true
done
harness_until sh -c "! test -e '$outbox'" || harness_fail "the outbox stayed: $(cat "$outbox")"
harness_expect "sends of the review" "$(sent)" 2
harness_stop
echo "window activation: ok"
