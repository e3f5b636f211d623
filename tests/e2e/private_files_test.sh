#!/usr/bin/env bash
# The editor's own files are the user's alone: in a data root it makes itself, under the usual
# umask, every folder it writes there is 0700 and every file 0600 (the stored project, app.log,
# support.json, the outbox); a link planted at app.log is not followed. And the automation
# port, with all its places taken by clients that say nothing, answers "state" within 11 s.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg python3 xdotool find stat
umask 022

media="$HARNESS_TMP/media"
mkdir -p "$media"
editor_video "$media/clip.mp4" 2

has() { harness_poll map 'a[0] in m["items"]' '' "$1" >/dev/null || harness_fail "no $1"; }

# Not there before the start: the program makes the whole data root.
root="$HARNESS_TMP/fresh/Tavelin"
harness_xvfb
editor_start QT_QPA_PLATFORM=xcb BREVEL_DATA_DIR="$root/Projects" \
  BREVEL_API_URL=http://127.0.0.1:9 -- "$media/clip.mp4"
harness_wait_expr "s['screen'] == 'Editor' and s['importing'] == 0"
harness_until sh -c "ls '$root/Projects/'*.json >/dev/null 2>&1" ||
  harness_fail "no project was stored in $root/Projects"

# A review sent while the service can't be reached waits in the outbox.
harness_click menu-Help
has menu-item-rate-tavelin-
harness_click menu-item-rate-tavelin-
harness_click rate-star-5
harness_click rate-send
harness_wait_expr "s['feedbackStage'] == 'Some(Saved)'"
harness_click rate-done
harness_until test -s "$root/feedback-outbox.json" || harness_fail "nothing in the outbox"

for f in app.log support.json feedback-outbox.json; do
  [ -f "$root/$f" ] || harness_fail "no $f in the data root: $(ls -la "$root")"
done
open_folders="$(find "$HARNESS_TMP/fresh" -type d ! -perm 0700)"
[ -z "$open_folders" ] || harness_fail "folders others can enter: $(stat -c '%a %n' $open_folders)"
open_files="$(find "$HARNESS_TMP/fresh" ! -type d ! -perm 0600)"
[ -z "$open_files" ] || harness_fail "files others can read: $(stat -c '%a %n' $open_files)"

# Sixteen clients that connect and say nothing hold every place; each is closed after 10 s,
# and "state" is answered again within 11 s of them.
python3 - "$HARNESS_PORT" <<'PY' || harness_fail "the port stayed locked"
import socket, sys, time
port = int(sys.argv[1])
idle = [socket.create_connection(("127.0.0.1", port)) for _ in range(16)]
start = time.monotonic()
answer = b""
while not answer.startswith(b"{") and time.monotonic() - start < 30:
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=5) as c:
            c.sendall(b"state\n")
            answer = c.makefile("rb").readline()
    except OSError:
        answer = b""
    if not answer:
        time.sleep(0.05)
took = time.monotonic() - start
print(f"state answered {took:.1f} s after sixteen idle clients", file=sys.stderr)
assert answer.startswith(b"{"), answer
assert took <= 11, took
for s in idle:
    s.settimeout(5)
    assert s.recv(1) == b"", "an idle client was not closed"
PY
harness_stop

# A link at app.log that points elsewhere: the log does not write through it, and the editor
# runs all the same.
root="$HARNESS_TMP/planted/Tavelin"
mkdir -p "$root"
printf 'theirs\n' >"$HARNESS_TMP/elsewhere"
ln -s "$HARNESS_TMP/elsewhere" "$root/app.log"
editor_start BREVEL_DATA_DIR="$root/Projects"
harness_ask state >/dev/null
harness_stop
harness_expect "the file behind the link" "$(cat "$HARNESS_TMP/elsewhere")" theirs
[ -L "$root/app.log" ] || harness_fail "app.log is no longer the planted link"
echo "ok"
