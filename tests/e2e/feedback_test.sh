#!/usr/bin/env bash
# Rating, problem reports, the crash report and the support mail in the real editor, against a
# feedback service on loopback that records every request and answers as the test tells it,
# with a stand-in xdg-open first on PATH. Checked through "state", "map", the files in the data
# root and what the server received. TAVELIN_SHOT_DIR keeps the screenshots.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
harness_need python3 xclip ffmpeg

# The service (loopback_server.py): each request kept as one JSON line; the answer is read from
# the file "mode" at the time of the request: a status, "hold" (answer 201 once the file
# "release" exists) or "silent" (never answer).
server="$HARNESS_TMP/server"
mkdir -p "$server"
echo 201 >"$server/mode"
python3 "$(dirname "$0")/loopback_server.py" "$server" &
HARNESS_PIDS+=($!)
harness_until test -s "$server/port" || harness_fail "the service did not start"
api="http://127.0.0.1:$(cat "$server/port")"
requests() { [ -f "$server/requests.log" ] && wc -l <"$server/requests.log" || echo 0; }

# The mail program's stand-in: its one argument appended to a file, then the chosen status.
bin="$HARNESS_TMP/bin"
mkdir -p "$bin"
echo 0 >"$bin/status"
cat >"$bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$1" >>"$bin/opened.log"
printf '%s' "\$#" >"$bin/count"
exit "\$(cat "$bin/status")"
SH
chmod +x "$bin/xdg-open"
export PATH="$bin:$PATH"

has() { harness_poll map 'a[0] in m["items"]' '' "$1" >/dev/null || harness_fail "no $1"; }
stage() { harness_wait_expr "s['feedbackStage'] == '$1'"; }
menu() {
  harness_click menu-Help
  has "$1"
  harness_click "$1"
}
# A start with the start-up checks on, in a home folder that is also its data root, so files
# can be put there first.
start_in() {  # FOLDER
  mkdir -p "$1/data"
  harness_start BREVEL_NO_UPDATE_CHECK=0 BREVEL_API_URL="$api" HOME="$1" BREVEL_DATA_DIR="$1/data"
}

harness_xvfb
harness_start BREVEL_API_URL="$api"
harness_expect "stage at start" "$(harness_state feedbackStage)" None

# Rate: no star, no send; four stars and a message go out as one POST.
menu menu-item-rate-tavelin-
for id in rate-window rate-star-1 rate-star-2 rate-star-3 rate-star-4 rate-star-5 rate-send; do
  has "$id"
done
# The message field has the keyboard from the start.
xdotool type --delay 10 "Cuts fast"
harness_keys
harness_click rate-send
has rate-error
harness_expect "requests after a send without a star" "$(requests)" 0
harness_click rate-star-4
harness_shot rate-four-stars
echo hold >"$server/mode"
harness_click rate-send
stage "Some(Sending)"
has rate-sending
harness_shot rate-sending
touch "$server/release"
stage "Some(Thanks)"
has rate-thanks
harness_shot rate-thanks
python3 - "$server/requests.log" <<'PY' || harness_fail "the review: $(cat "$server/requests.log")"
import json, sys
r = json.loads(open(sys.argv[1]).readlines()[-1])
assert r["path"] == "/v1/feedback" and r["type"] == "application/json; charset=utf-8", r
body = json.loads(r["body"])
assert list(body) == ["kind", "rating", "message", "app_version", "os", "os_version"], body
assert body["rating"] == 4 and body["message"] == "Cuts fast", body
PY
grep -q '"review_done": true' "$HARNESS_HOME/support.json" ||
  harness_fail "support.json: $(cat "$HARNESS_HOME/support.json")"
[ "$(tail -n1 "$HARNESS_HOME/app.log" | cut -d' ' -f2-)" = "a report or review was sent" ] ||
  harness_fail "app.log: $(tail -n2 "$HARNESS_HOME/app.log")"
harness_click rate-done
stage None

# Unreachable: the review waits in the outbox with an id of its own.
echo 503 >"$server/mode"
menu menu-item-rate-tavelin-
harness_click rate-star-5
harness_click rate-send
stage "Some(Saved)"
has rate-saved
outbox="$HARNESS_HOME/feedback-outbox.json"
python3 - "$outbox" <<'PY' || harness_fail "the outbox: $(cat "$outbox")"
import json, sys
records = json.load(open(sys.argv[1]))
assert len(records) == 1 and records[0]["rating"] == 5 and len(records[0]["local_id"]) == 10
PY
id="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[0]["local_id"])' "$outbox")"

# A service that never answers: the window keeps answering, Escape leaves the dialog, and
# after the 15 s limit the review is saved.
harness_click rate-done
echo silent >"$server/mode"
menu menu-item-rate-tavelin-
harness_click rate-star-3
harness_click rate-send
stage "Some(Sending)"
harness_keys Escape
harness_expect "stage after Escape while sending" "$(harness_state feedbackStage)" "Some(Sending)"
has rate-window
stage "Some(Saved)"
harness_stop

# The next start with the start-up checks on sends what waited, its id with it.
home="$HARNESS_TMP/flush"
mkdir -p "$home"
cp "$outbox" "$home/feedback-outbox.json"
echo 201 >"$server/mode"
before="$(requests)"
start_in "$home"
harness_until sh -c "! test -e '$home/feedback-outbox.json'" ||
  harness_fail "the outbox stayed: $(cat "$home/feedback-outbox.json")"
# Each request is logged on its own server thread: wait for the lines, not for their order.
# An id may begin with "-", so grep takes it as a pattern only after "--".
harness_until sh -c "[ \$(wc -l <'$server/requests.log') -ge $((before + 2)) ]" ||
  harness_fail "the waiting reviews were not sent"
harness_until grep -qF -- "$id" "$server/requests.log" ||
  harness_fail "the flushed review lost its id $id: $(tail -n 3 "$server/requests.log")"

# Report: the details as sent, without the home folder; a refusal and Back.
menu menu-item-report-a-problem-
has report-window
# "What went wrong?" has the keyboard from the start.
xdotool type --delay 10 "It froze"
harness_keys
harness_click report-see
has report-details-text
harness_shot report-details
details="$(harness_state reportDetails)"
case "$details" in *"== Last crash =="*) ;; *) harness_fail "reportDetails: $details" ;; esac
for part in $(echo "$HARNESS_HOME" | tr '/' ' '); do
  [ "$part" = tmp ] && continue
  case "$details" in *"$part"*) harness_fail "the details hold $part: $details" ;; esac
done
echo 400 >"$server/mode"
harness_click report-send
# The message's quotes come escaped, as the state writes them.
stage 'Some(Failed("Too \\"long\\""))'
has report-failed
harness_click report-back
stage "Some(Form)"
echo 201 >"$server/mode"
harness_click report-send
stage "Some(Thanks)"
tail -n1 "$server/requests.log" | grep -q '"message\\": \\"It froze' ||
  harness_fail "the typed text was not kept: $(tail -n1 "$server/requests.log")"
harness_click report-done

# Contact support: a prepared mail, then without a mail program the text on the clipboard.
menu menu-item-contact-support-
harness_until test -s "$bin/opened.log" || harness_fail "xdg-open was not run"
harness_expect "xdg-open's arguments" "$(cat "$bin/count")" 1
mail="$(head -n1 "$bin/opened.log")"
case "$mail" in mailto:*) ;; *) harness_fail "xdg-open got $mail" ;; esac
[ "${#mail}" -le 1900 ] || harness_fail "the address is ${#mail} bytes"
harness_wait_expr "(s['notice'] or '').startswith('Your email is ready')"
echo 1 >"$bin/status"
menu menu-item-contact-support-
harness_wait_expr "(s['notice'] or '').startswith(\"Couldn't open a mail app. Write to \")"
xclip -selection clipboard -o | grep -q "About this computer" ||
  harness_fail "the clipboard: $(xclip -selection clipboard -o)"
harness_stop

# A crash: the notice at start, its report prefilled and answered once sent.
home="$HARNESS_TMP/crash"
mkdir -p "$home"
header="Tavelin 1.0.0 on linux · 2025-01-01T00:00:00Z"
printf '%s\npanicked at %s/src/tavelin/app/src/brevel/render.cpp:12:7:\nboom in %s/Videos/My clip.mp4\n\n' \
  "$header" "$home" "$home" >"$home/crash.log"
start_in "$home"
has crash-notice
harness_click crash-send
has report-window
details="$(harness_state reportDetails)"
case "$details" in *"<src>/render.cpp:12:7"*"boom in <path>"*) ;; *) harness_fail "crash details: $details" ;; esac
harness_click report-send
stage "Some(Thanks)"
python3 - "$home/support.json" "$header" <<'PY' || harness_fail "support.json: $(cat "$home/support.json")"
import json, sys
assert json.load(open(sys.argv[1]))["crash_handled"] == sys.argv[2]
PY
tail -n1 "$server/requests.log" | grep -q 'Crash report' || harness_fail "no crash title"
harness_stop
next="$HARNESS_TMP/crash-again"
mkdir -p "$next"
cp "$home/crash.log" "$home/support.json" "$next/"
start_in "$next"
harness_poll map '"menu-Help" in m["items"]' >/dev/null || harness_fail "no window"
harness_poll map '"crash-notice" not in m["items"]' >/dev/null || harness_fail "the notice came back"
harness_stop
echo ok
