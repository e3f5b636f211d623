#!/usr/bin/env bash
# Chapter titles written by the user's own ChatGPT account, against a provider on loopback that
# records every request: the key is pasted into Write post and kept in a headless keyring, the
# Captions drawer makes chapters from three captions, "chapters-ai" sends only the sections'
# words and renames the chapters from the reply with their times kept, and once the key is
# removed the same button says where to add it. Only loopback is reachable.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec unshare -rn bash -c 'ip link set lo up && exec env TAVELIN_E2E_BUS=1 dbus-run-session \
    --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"' "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg python3 xdotool gnome-keyring-daemon secret-tool dbus-send
export BREVEL_GPU=0
key="sk-test-chapters-5551234"

keyhome="$HARNESS_TMP/keyhome"
mkdir -p "$keyhome/run"
chmod 700 "$keyhome/run"
HOME="$keyhome" XDG_RUNTIME_DIR="$keyhome/run" \
  gnome-keyring-daemon --foreground --unlock --components=secrets < <(printf 'test\n') \
  >"$keyhome/daemon.log" 2>&1 &
HARNESS_PIDS+=($!)
harness_until harness_bus_owned org.freedesktop.secrets ||
  harness_fail "the keyring did not start: $(cat "$keyhome/daemon.log")"

# The provider: the model list, then one reply of titles per chapter for every POST.
server="$HARNESS_TMP/server"
mkdir -p "$server"
cat >"$server/serve.py" <<'PY'
import http.server, json, os, sys
folder = sys.argv[1]
class H(http.server.BaseHTTPRequestHandler):
    def reply(self, value):
        data = json.dumps(value).encode()
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
    def do_GET(self):
        self.reply({"data": [{"id": "gpt-4o-mini"}]})
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with open(os.path.join(folder, "requests.log"), "a") as f:
            f.write(json.dumps({"path": self.path, "body": body.decode()}) + "\n")
        self.reply({"choices": [{"message": {
            "content": "1. Saying hello\n2) **The second part**\n- 3: *Saying goodbye*"}}]})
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
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=320x240:rate=30:duration=60" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=60" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$media/talk.mp4"
assets="$(python3 -c 'import json, sys
print(json.dumps({"a1": {"id": "a1", "kind": "video", "name": "talk.mp4", "duration": 60.0,
                         "hasAudio": True, "src": sys.argv[1]}}))' "$media/talk.mp4")"
editor_one_clip_project "$media/talk.json" chapters001 "Secret plans" "assets=$assets"
python3 - "$media/talk.json" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
p["clips"]["clip000001"]["duration"] = 60.0
p["tracks"].insert(0, {"id": "text00001", "kind": "text", "name": "Captions", "muted": False,
                       "solo": False, "locked": False, "hidden": False})
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
for cid, start, words in (("cap01", 2.0, ["Hello", "world."]), ("cap02", 20.0, ["Second", "part."]),
                          ("cap03", 40.0, ["Bye", "again."])):
    p["clips"][cid] = {"type": "caption", "id": cid, "trackId": "text00001", "start": start,
                       "duration": 2.0, "preset": "", "style": {}, "highlightColor": "",
                       "transform": transform,
                       "words": [{"text": w, "start": 0.5 * i, "end": 0.5 * i + 0.4}
                                 for i, w in enumerate(words)]}
json.dump(p, open(sys.argv[1], "w"))
PY

# Tall enough for the whole drawer, chapters section included, above the timeline.
harness_xvfb 1600x2000x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x1900 BREVEL_AI_HOST="http://127.0.0.1:$port" \
  -- "$media/talk.json"
harness_wait_expr "s['screen'] == 'Editor' and s['duration'] > 59"

# The account: ChatGPT with its key in the keyring and the server's model.
harness_click posts-open
harness_click post-model-account
harness_click post-ai-openai
harness_click post-ai-key
xdotool type --delay 10 "$key"
harness_click post-ai-save
harness_until sh -c "[ \"\$(secret-tool lookup service Quillmere account ai-openai)\" = '$key' ]" ||
  harness_fail "the keyring does not hold the key"
harness_until grep -q '"model": "gpt-4o-mini"' "$HARNESS_DATA/../ai.json" ||
  harness_fail "ai.json: $(cat "$HARNESS_DATA/../ai.json" 2>/dev/null)"
harness_click posts-x
harness_poll map '"posts-window" not in m["items"]' >/dev/null || harness_fail "Write post stays open"

harness_click rail-captions
harness_click captions-options
harness_wait_state captionsOptions true
harness_click make-chapters
harness_wait_expr "s['chaptersText'].startswith('0:00 Intro\\n0:20 Second part\\n0:40 ')"
harness_click chapters-ai
harness_poll state 's["chaptersText"] == "0:00 Saying hello\n0:20 The second part\n0:40 Saying goodbye"' \
  >/dev/null || harness_fail "the AI titles: $(harness_state chaptersText) / $(harness_state chaptersError) / $(cat "$server/requests.log" 2>/dev/null)"
harness_expect "no error" "$(harness_state chaptersError)" null
python3 - "$server/requests.log" <<'PY' || harness_fail "the titles request: $(cat "$server/requests.log")"
import json, sys
r = [json.loads(l) for l in open(sys.argv[1])]
assert len(r) == 1 and r[0]["path"] == "/v1/chat/completions", r
body = json.loads(r[0]["body"])
user = body["messages"][-1]["content"]
assert user == "Section 1:\nHello world.\n\nSection 2:\nSecond part.\n\nSection 3:\nBye again.\n\n", user
sent = json.dumps(body)
assert "Secret plans" not in sent and "talk.mp4" not in sent, sent
PY
harness_shot chapters_ai

# Without the key the button says where to add it, and the chapters stay as they are.
harness_click posts-open
harness_click post-ai-forget
harness_until sh -c '! secret-tool lookup service Quillmere account ai-openai >/dev/null' ||
  harness_fail "the keyring still holds the key after Remove"
harness_click posts-x
harness_poll map '"posts-window" not in m["items"]' >/dev/null || harness_fail "Write post stays open"
harness_click chapters-ai
harness_wait_state chaptersError "Add your ChatGPT key in Write post first."
harness_expect "chapters kept" "$(harness_state chaptersText)" \
  "$(printf '0:00 Saying hello\n0:20 The second part\n0:40 Saying goodbye')"
harness_stop
echo "chapters: ok"
