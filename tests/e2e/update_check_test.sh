#!/usr/bin/env bash
# The update check in the real program against a feed served on this machine: Help › Check
# for Updates shows the notice of a newer version, "Skip this version" stores it, asking again
# still shows it, Download hands the Linux file's address to the desktop (the fake portal) and
# closes the notice; an up-to-date feed and a stopped server each give their message. A start
# with the switch off checks once, writing last_check before the slow answer arrives, and a
# second start the same day asks nothing.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
harness_need python3 xdotool

feed_dir="$HARNESS_TMP/feed"
mkdir -p "$feed_dir"
feed() { printf '%s' "$1" > "$feed_dir/latest.json"; }
feed '{"version":"1.2.0","notes":"Faster export","linux":"https://example.org/tavelin.deb"}'

# serve DELAY: the feed folder on a free port, each GET logged, answered after DELAY seconds.
serve() {
  feed_port="$(harness_free_port)"
  python3 - "$feed_dir" "$feed_port" "$1" "$HARNESS_TMP/server.log" <<'PY' &
import http.server, sys, time
folder, port, delay, log = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
class Feed(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *a, **k):
        super().__init__(*a, directory=folder, **k)
    def do_GET(self):
        with open(log, "a") as f:
            f.write("GET " + self.path + "\n")
        time.sleep(delay)
        super().do_GET()
    def log_message(self, *a):
        pass
http.server.ThreadingHTTPServer(("127.0.0.1", port), Feed).serve_forever()
PY
  feed_pid=$!
  HARNESS_PIDS+=("$feed_pid")
  harness_until eval "ss -Hltn 'sport = :$feed_port' | grep -q LISTEN" || harness_fail "no feed server"
  feed_url="http://127.0.0.1:$feed_port/latest.json"
}
gets() { grep -c '^GET /latest.json' "$HARNESS_TMP/server.log" 2>/dev/null || true; }
check() {
  harness_click menu-Help
  harness_click menu-item-check-for-updates
}
no_notice() {
  harness_poll map '"update-notice" not in m["items"]' >/dev/null || harness_fail "$1"
}

harness_xvfb
harness_fake_portal FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"
serve 0
root="$HARNESS_TMP/kept"
mkdir -p "$root/data"
harness_start BREVEL_DATA_DIR="$root/data" BREVEL_UPDATE_FEED="$feed_url"
harness_wait_state screen Home
check
harness_poll map 'all(k in m["items"] for k in a)' '' update-notice update-download \
  update-later update-skip >/dev/null || harness_fail "no update notice"
sleep 0.3
harness_shot update_notice
harness_click update-skip
no_notice "Skip left the notice"
python3 - "$root/support.json" <<'PY' || harness_fail "skip_version not stored"
import json, sys
assert json.load(open(sys.argv[1]))["skip_version"] == "1.2.0"
PY
check
harness_poll map '"update-download" in m["items"]' >/dev/null || harness_fail "asking again showed nothing"
harness_click update-download
no_notice "Download left the notice"
harness_until grep -qx 'OpenURI https://example.org/tavelin.deb' "$HARNESS_TMP/portal.log" ||
  harness_fail "the download page was not handed over: $(cat "$HARNESS_TMP/portal.log" 2>/dev/null)"

feed '{"version":"1.0.0"}'
check
harness_wait_state notice "You're up to date (1.0.0)."
kill "$feed_pid"
wait "$feed_pid" 2>/dev/null || true
check
harness_wait_state notice "Couldn't check for updates just now. Check your internet connection and try again."
harness_stop

# The automatic check: once a day, the day written before the slow answer comes.
feed '{"version":"1.0.0"}'
: > "$HARNESS_TMP/server.log"
serve 3
auto="$HARNESS_TMP/auto"
mkdir -p "$auto/data"
harness_start -BREVEL_NO_UPDATE_CHECK BREVEL_DATA_DIR="$auto/data" BREVEL_UPDATE_FEED="$feed_url"
harness_until grep -q '^GET' "$HARNESS_TMP/server.log" || harness_fail "no automatic request"
python3 - "$auto/support.json" <<'PY' || harness_fail "last_check not written before the answer"
import json, sys
assert json.load(open(sys.argv[1]))["last_check"] > 0
PY
harness_wait_state screen Home
harness_stop
harness_expect "requests of the first start" "$(gets)" 1
harness_start -BREVEL_NO_UPDATE_CHECK BREVEL_DATA_DIR="$auto/data" BREVEL_UPDATE_FEED="$feed_url"
harness_wait_state screen Home
sleep 1
harness_stop
harness_expect "requests after a second start the same day" "$(gets)" 1
echo "update check: ok"
