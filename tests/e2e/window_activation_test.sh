#!/usr/bin/env bash
# The window's activation sends what waits in the feedback outbox to the feedback service, here
# a loopback server that records what it is sent. With the start-up checks off nothing else
# sends it: a review put in the outbox while the editor runs reaches the server once the window
# is activated again, and the outbox is empty after.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
harness_need python3 xwininfo

server="$HARNESS_TMP/server"
mkdir -p "$server"
cat >"$server/serve.py" <<'PY'
import http.server, json, os, sys
folder = sys.argv[1]
class H(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with open(os.path.join(folder, "requests.log"), "a") as f:
            f.write(json.dumps({"path": self.path, "body": body.decode()}) + "\n")
        out = json.dumps({"data": {"id": "abc"}}).encode()
        self.send_response(201)
        self.send_header("Content-Length", str(len(out)))
        self.end_headers()
        self.wfile.write(out)
    def log_message(self, *a):
        pass
s = http.server.ThreadingHTTPServer(("127.0.0.1", 0), H)
s.daemon_threads = True
open(os.path.join(folder, "port"), "w").write(str(s.server_address[1]))
s.serve_forever()
PY
python3 "$server/serve.py" "$server" &
HARNESS_PIDS+=($!)
harness_until test -s "$server/port" || harness_fail "the server did not start"

harness_xvfb
harness_start BREVEL_API_URL="http://127.0.0.1:$(cat "$server/port")"
harness_wait_state screen Home
wid="$(harness_window)"
xdotool windowfocus --sync "$wid"

outbox="$HARNESS_HOME/feedback-outbox.json"
cat >"$outbox" <<'JSON'
[{"kind": "review", "rating": 4, "message": "Quick to learn", "app_version": "1.0.0",
  "os": "Linux", "os_version": "6", "local_id": "waiting-review-1"}]
JSON
# Away to the root window and back: the window is activated anew.
xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
xdotool windowfocus --sync "$wid"
harness_until grep -qsF -- waiting-review-1 "$server/requests.log" ||
  harness_fail "the waiting review did not reach the server"
harness_until sh -c "! test -e '$outbox'" || harness_fail "the outbox stayed: $(cat "$outbox")"
harness_stop
echo "window activation: ok"
