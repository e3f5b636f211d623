#!/usr/bin/env bash
# Files named on the command line reach the editor in the order given: each media file starts
# a new project holding it, so the last one given is the one open. Folders, missing files
# and a later "--captions-worker" are passed over.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
command -v ffmpeg >/dev/null || harness_fail "missing ffmpeg"

media="$HARNESS_TMP/media"
mkdir -p "$media/somefolder"
ffmpeg -loglevel error -f lavfi -i testsrc=size=320x240:rate=30:duration=1 \
  -pix_fmt yuv420p "$media/a.mp4"
ffmpeg -loglevel error -f lavfi -i testsrc=size=640x360:rate=30:duration=2 \
  -pix_fmt yuv420p "$media/b.mp4"

# The harness's start, with arguments for the program.
start_with_args() {
  HARNESS_PORT="$(harness_free_port)"
  local home
  home="$(mktemp -d "$HARNESS_TMP/args-XXXX")"
  mkdir -p "$home/data" "$home/cache" "$home/xdg-run"
  chmod 700 "$home/xdg-run"
  env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/share" \
    XDG_CACHE_HOME="$home/cache-xdg" XDG_RUNTIME_DIR="$home/xdg-run" \
    QT_QPA_PLATFORM=offscreen BREVEL_WINDOW=1440x900 BREVEL_QA_PORT="$HARNESS_PORT" \
    BREVEL_DATA_DIR="$home/data" BREVEL_CACHE_DIR="$home/cache" \
    BREVEL_NO_WELCOME=1 BREVEL_NO_UPDATE_CHECK=1 OMP_WAIT_POLICY=passive \
    "$HARNESS_BIN/tavelin" "$@" >"$home/stdout.log" 2>"$home/stderr.log" &
  HARNESS_PIDS+=($!)
  HARNESS_PID=$!
  HARNESS_LOG="$home/stderr.log"
  HARNESS_DATA="$home/data"
  harness_wait_port "$HARNESS_PORT" "$HARNESS_PID" || harness_fail "the port did not open"
}

start_with_args "$media/a.mp4" "$media/somefolder" --captions-worker "$media/missing.mp4" \
  "$media/b.mp4"
opened() {
  local s
  s="$(harness_ask state)"
  [ "$(harness_get "$s" screen)" = Editor ] && [ "$(harness_get "$s" duration)" = 2.0 ]
}
for _ in $(seq 100); do opened && break; sleep 0.1; done
opened || harness_fail "b.mp4 is not the open project: $(harness_ask state)"

p="$(harness_ask project)"
python3 - "$p" "$media/b.mp4" <<'PY' || harness_fail "the open project: $p"
import json, sys
project = json.loads(sys.argv[1])
srcs = [a["src"] for a in project["assets"]] if isinstance(project["assets"], list) \
    else [a["src"] for a in project["assets"].values()]
assert srcs == [sys.argv[2]], srcs
PY
harness_stop
[ "$HARNESS_STATUS" = 0 ] || harness_fail "SIGTERM ended the editor with $HARNESS_STATUS"
# The project that b started was stored before the program ended.
grep -l "b.mp4" "$HARNESS_DATA"/*.json >/dev/null || harness_fail "b's project was not stored"

# A project file that does not read as a project says so and leaves the sample open.
printf '{"id": "x", "tracks": [' >"$media/broken.tavelin"
start_with_args "$media/broken.tavelin"
want="broken.tavelin isn't a Tavelin project, or it's damaged."
for _ in $(seq 100); do
  [ "$(harness_get "$(harness_ask state)" notice)" = "$want" ] && break
  sleep 0.1
done
s="$(harness_ask state)"
[ "$(harness_get "$s" notice)" = "$want" ] || harness_fail "notice: $(harness_get "$s" notice)"
[ "$(harness_get "$s" screen)" = Home ] || harness_fail "a broken file left Home"
harness_stop
echo "ok"
