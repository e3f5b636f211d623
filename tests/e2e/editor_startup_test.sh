#!/usr/bin/env bash
# The real editor on a 1920x1080 X server: the captions worker without a request, the first
# log line, the window's title, size and place, quitting on SIGTERM, and a crash log left by
# SIGABRT that the next start keeps.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
bin="$HARNESS_BIN"
tmp="$HARNESS_TMP"
harness_need xwininfo
fail() { echo "FAIL: $*"; for f in "$tmp"/*.err; do [ -f "$f" ] && { echo "== $f"; cat "$f"; }; done; exit 1; }

# A private home: nothing of the user's own folders is read or written.
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/share" XDG_CACHE_HOME="$tmp/home/cache"
export XDG_CONFIG_HOME="$tmp/home/config" XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export BREVEL_DATA_DIR="$tmp/data/Projects" BREVEL_CACHE_DIR="$tmp/cache"
export BREVEL_MODEL_DIR="$tmp/models" BREVEL_NO_WELCOME=1 BREVEL_NO_UPDATE_CHECK=1
unset BREVEL_WINDOW BREVEL_WAYLAND WAYLAND_DISPLAY
log="$tmp/data/app.log"

# The worker without a request: code 2, and the editor's files are never touched.
set +e
"$bin/tavelin" --captions-worker >"$tmp/worker.out" 2>"$tmp/worker.err"
code=$?
set -e
[ "$code" = 2 ] || fail "the worker without a request exited with $code"
[ ! -s "$tmp/worker.out" ] || fail "the worker wrote: $(cat "$tmp/worker.out")"
[ ! -e "$tmp/data" ] || fail "the worker made the data root"

harness_xvfb 1920x1080x24
export QT_QPA_PLATFORM=xcb

editor=""
start_editor() {  # start_editor NAME: the editor in the background, its pid in $editor
  "$bin/tavelin" 2>"$tmp/$1.err" &
  editor=$!
  HARNESS_PIDS+=("$editor")
}
window_id() { xdotool search --onlyvisible --name '^Tavelin$' 2>/dev/null | head -n1 || true; }
wait_for_window() {
  for _ in $(seq 1200); do
    wid="$(window_id)"
    [ -n "$wid" ] && return 0
    kill -0 "$editor" 2>/dev/null || fail "the editor ended before its window showed"
    sleep 0.05
  done
  fail "no window titled Tavelin"
}
code=0
wait_exit() {  # wait_exit PID: its exit status in $code; killed after 60 s
  local pid="$1"
  for _ in $(seq 1200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fail "the editor did not end"; fi
  code=0
  { wait "$pid"; } 2>/dev/null || code=$?
}

start_editor first
wait_for_window
line="$(head -n1 "$log")"
[[ "$line" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.000Z\ Tavelin\ 1\.0\.0\ started\ on\ linux$ ]] \
  || fail "first app.log line: $line"

# xwininfo reports the client area; the size may settle a moment after mapping.
geometry() {
  xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h "+" x "+" y}'
}
for _ in $(seq 400); do [ "$(geometry)" = "1440x900+240+74" ] && break; sleep 0.05; done
[ "$(geometry)" = "1440x900+240+74" ] || fail "window geometry $(geometry), not 1440x900+240+74"

kill -TERM "$editor"
wait_exit "$editor"
[ "$code" = 0 ] || fail "SIGTERM ended the editor with $code"

# BREVEL_WINDOW replaces the size rule; the place follows the size.
BREVEL_WINDOW=1600x1000 start_editor sized
wait_for_window
for _ in $(seq 400); do [ "$(geometry)" = "1600x1000+160+32" ] && break; sleep 0.05; done
[ "$(geometry)" = "1600x1000+160+32" ] || fail "BREVEL_WINDOW geometry $(geometry)"
kill -ABRT "$editor"
wait_exit "$editor"
[ "$code" = 134 ] || fail "SIGABRT ended the editor with $code, not by the signal"
grep -q "Tavelin stopped: SIGABRT" "$tmp/sized.err" || fail "no message on standard error"
crash="$tmp/data/crash.log"
[ -s "$crash" ] || fail "no crash.log after SIGABRT"
head -n2 "$crash" | grep -Eq "^Tavelin 1\.0\.0 on linux · [0-9-]{10}T[0-9:]{8}\.000Z$" \
  || fail "crash.log header: $(head -n1 "$crash")"
sed -n 2p "$crash" | grep -qx "panicked at signal SIGABRT:" || fail "crash.log description"
tail -n1 "$log" | grep -q " the app hit a problem (details are in crash.log)$" \
  || fail "app.log after the crash: $(tail -n1 "$log")"

# The next start keeps the report and starts as usual.
start_editor again
wait_for_window
grep -q "panicked at signal SIGABRT:" "$crash" || fail "crash.log lost at the next start"
[ "$(grep -c 'started on linux' "$log")" = 3 ] || fail "three starts, $(grep -c 'started on linux' "$log") lines"
xdotool windowfocus --sync "$wid" key ctrl+q
wait_exit "$editor"
[ "$code" = 0 ] || fail "ctrl+q ended the editor with $code"
echo "ok"
