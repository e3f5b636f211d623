#!/usr/bin/env bash
# Posts written by the user's own ChatGPT account, against a provider on loopback that records
# every request: the key is pasted and kept in a headless keyring (found by secret-tool, in no
# file, log or automation reply), the model list comes from the server and ai.json takes its
# first model, a post comes back cleaned, a failure on the third of five posts keeps two, and
# Remove leaves no keyring entry. Only loopback is reachable. TAVELIN_SHOT_DIR keeps screenshots.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec unshare -rn bash -c 'ip link set lo up && exec env TAVELIN_E2E_BUS=1 dbus-run-session \
    --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"' "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg gnome-keyring-daemon secret-tool dbus-send
export BREVEL_GPU=0
shots="${TAVELIN_SHOT_DIR:-$HARNESS_TMP}"
mkdir -p "$shots"
shot() { ffmpeg -loglevel error -y -f x11grab -i "$DISPLAY" -frames:v 1 "$shots/$1.png"; }
key="sk-test-0123456789ZQX9"

# The keyring of this bus, unlocked, in a home of its own.
keyhome="$HARNESS_TMP/keyhome"
mkdir -p "$keyhome/run"
chmod 700 "$keyhome/run"
HOME="$keyhome" XDG_RUNTIME_DIR="$keyhome/run" \
  gnome-keyring-daemon --foreground --unlock --components=secrets < <(printf 'test\n') \
  >"$keyhome/daemon.log" 2>&1 &
HARNESS_PIDS+=($!)
secrets_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
    grep -q "boolean true"
}
harness_until secrets_owned || harness_fail "the keyring did not start: $(cat "$keyhome/daemon.log")"

# The provider: every request kept whole; answers taken from the list in order.
server="$HARNESS_TMP/server"
mkdir -p "$server"
cat >"$server/serve.py" <<'PY'
import http.server, json, os, sys
folder = sys.argv[1]
answers = [
    (200, {"choices": [{"message": {"content": "Here's your Instagram caption:\n**Go** film"}}]}),
    (200, {"choices": [{"message": {"content": "\"One take\""}}]}),
    (200, {"choices": [{"message": {"content": "Two takes"}}]}),
    (500, {"error": {"message": "overloaded"}}),
]
class H(http.server.BaseHTTPRequestHandler):
    n = 0
    def record(self, body):
        with open(os.path.join(folder, "requests.log"), "a") as f:
            f.write(json.dumps({"method": self.command, "path": self.path,
                                "headers": dict(self.headers), "body": body.decode()}) + "\n")
    def reply(self, status, value):
        data = json.dumps(value).encode()
        self.send_response(status)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
    def do_GET(self):
        self.record(b"")
        self.reply(200, {"data": [{"id": "gpt-4o"}, {"id": "gpt-4o-audio-preview"},
                                  {"id": "gpt-4o-mini"}]})
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        self.record(body)
        status, value = answers[min(H.n, len(answers) - 1)]
        H.n += 1
        self.reply(status, value)
    def log_message(self, *a):
        pass
s = http.server.HTTPServer(("127.0.0.1", 0), H)
open(os.path.join(folder, "port"), "w").write(str(s.server_address[1]))
s.serve_forever()
PY
python3 "$server/serve.py" "$server" &
HARNESS_PIDS+=($!)
harness_until test -s "$server/port" || harness_fail "the provider did not start"
port="$(cat "$server/port")"

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "color=c=navy:s=320x240:r=30:d=10" \
  -f lavfi -i "sine=frequency=300:sample_rate=48000:duration=10" -shortest -pix_fmt yuv420p \
  "$media/talk.mp4"
words="$(python3 -c 'import json
print(json.dumps({"a1": {"words": [{"text": w, "start": 0.5 * i, "end": 0.5 * i + 0.4}
                                   for i, w in enumerate("hello there this is a talk".split())]}}))')"
assets="$(python3 -c 'import json, sys
print(json.dumps({"a1": {"id": "a1", "kind": "video", "name": "talk.mp4", "duration": 10.0,
                         "hasAudio": True, "src": sys.argv[1]}}))' "$media/talk.mp4")"
editor_one_clip_project "$HARNESS_TMP/talk.tavelin" postsai001 Talk "assets=$assets" "transcripts=$words"

harness_xvfb
editor_start QT_QPA_PLATFORM=xcb BREVEL_AI_HOST="http://127.0.0.1:$port" -- "$HARNESS_TMP/talk.tavelin"
harness_poll state 's["screen"] == "Editor"' >/dev/null || harness_fail "the project did not open"
has() { harness_poll map 'a[0] in m["items"]' '' "$1" >/dev/null || harness_fail "no $1"; }

harness_click posts-open
harness_click post-model-account
for id in post-ai-claude post-ai-openai post-ai-gemini; do has "$id"; done
harness_click post-ai-openai
has post-ai-key
harness_click post-ai-key
xdotool type --delay 10 "$key"
harness_click post-ai-save
harness_until sh -c "[ \"\$(secret-tool lookup service Quillmere account ai-openai)\" = '$key' ]" ||
  harness_fail "the keyring does not hold the key"
has post-ai-model-1
has post-ai-saved
harness_until grep -q '"model": "gpt-4o-mini"' "$HARNESS_DATA/../ai.json" ||
  harness_fail "ai.json: $(cat "$HARNESS_DATA/../ai.json" 2>/dev/null)"
grep -q '"provider": "OpenAi"' "$HARNESS_DATA/../ai.json" || harness_fail "ai.json: $(cat "$HARNESS_DATA/../ai.json")"
shot posts-account

harness_click posts-write
harness_poll state 's["posts"][0] == "Go film" and not s["postsWriting"]' 's["posts"]' >/dev/null ||
  harness_fail "posts: $(harness_state posts), error $(harness_state postsError)"
python3 - "$server/requests.log" "$key" <<'PY' || harness_fail "the writing request: $(tail -n1 "$server/requests.log")"
import json, sys
r = [json.loads(l) for l in open(sys.argv[1])][-1]
assert r["method"] == "POST" and r["path"] == "/v1/chat/completions", r
assert r["headers"]["Authorization"] == "Bearer " + sys.argv[2]
body = json.loads(r["body"])
assert body["model"] == "gpt-4o-mini" and body["messages"][0]["role"] == "system", body
assert "hello there this is a talk" in body["messages"][1]["content"]
PY

harness_click posts-write-all
harness_poll state 'not s["postsWriting"] and s["postsError"] is not None' >/dev/null ||
  harness_fail "no failure: $(harness_state posts)"
[ "$(harness_get "$(harness_ask state)" posts)" = '["One take","Two takes","","",""]' ] ||
  harness_fail "posts after the failure: $(harness_state posts)"
[ "$(harness_state postsError)" = "ChatGPT couldn't do it (500). overloaded" ] ||
  harness_fail "error: $(harness_state postsError)"

# The key is nowhere but the keyring: no file of the editor's, no log, no automation reply.
found="$(grep -rl --binary-files=text "$key" "$HARNESS_HOME" "$HARNESS_DATA/.." 2>/dev/null || true)"
[ -z "$found" ] || harness_fail "the key is in $found"
for command in state map project; do
  case "$(harness_ask "$command")" in *"$key"*) harness_fail "the key is in the $command reply" ;; esac
done

harness_click post-ai-forget
harness_until sh -c '! secret-tool lookup service Quillmere account ai-openai >/dev/null' ||
  harness_fail "the keyring still holds the key after Remove"
has post-ai-key
harness_stop
echo "ok"
