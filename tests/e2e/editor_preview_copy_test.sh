#!/usr/bin/env bash
# A heavy video opened in the editor gets a light preview copy in the cache's "Preview
# copies" folder while the automation port reports its progress; the engine's threads run
# under their own names; quitting during a copy does not wait for it.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
command -v ffmpeg >/dev/null || harness_fail "missing ffmpeg"
# A real window on a private X server, as a user sees it.
harness_xvfb

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=size=3840x2160:rate=30000/1001:duration=6" \
  -c:v libx264 -preset ultrafast -g 300 -pix_fmt yuv420p "$media/uhd.mp4"

copying() { harness_get "$(harness_ask state)" copying; }

# Waits until "copying" shows a number, for at most $1 seconds; prints it. A disk with under
# 5 GB free gets no copy at all: that is said at once instead of waiting out the limit.
wait_copying_number() {
  local c s end=$((SECONDS + $1))
  while [ "$SECONDS" -lt "$end" ]; do
    s="$(harness_ask state)"
    c="$(harness_get "$s" copying)"
    [[ "$c" =~ ^[0-9.e-]+$ ]] && { echo "$c"; return 0; }
    [[ "$(harness_get "$s" notice)" != *"disk is nearly full"* ]] \
      || harness_fail "no copy is made: the disk of $HARNESS_HOME has under 5 GB free"
    sleep 0.05
  done
  return 1
}

editor_start QT_QPA_PLATFORM=xcb -- "$media/uhd.mp4"
wait_copying_number 60 >/dev/null || harness_fail "no copy progress was reported"
names="$(ps -L -o comm= -p "$HARNESS_PID")"
# Linux keeps 15 bytes of a thread's name, so both copy workers show as "preview-copies-";
# threads a worker starts (its decoder's) carry its name too.
for name in thumbnails filmstrips waveforms; do
  grep -qx "$name" <<<"$names" || harness_fail "no thread named $name: $names"
done
[ "$(grep -cx preview-copies- <<<"$names")" -ge 2 ] \
  || harness_fail "not two preview-copies- threads: $names"
[ "$(grep -cx preview-decoder <<<"$names")" -ge 2 ] \
  || harness_fail "not two preview-decoder threads: $names"
# Only the threads meant to run niced do: the pixel pool's workers were made by a thread at
# normal priority.
niced="$(ps -L -o ni=,comm= -p "$HARNESS_PID" | awk '$1 != 0 { print $2 }' | sort -u)"
for name in $niced; do
  case "$name" in
    preview-copies-|filmstrips|waveforms) ;;
    *) harness_fail "thread $name runs niced" ;;
  esac
done
done_copy=""
end=$((SECONDS + 150))
while [ "$SECONDS" -lt "$end" ]; do
  [ "$(copying)" = null ] && { done_copy=yes; break; }
  sleep 0.1
done
[ -n "$done_copy" ] || harness_fail "the copy did not finish within 150 s: $(copying)"
folder="$HARNESS_HOME/cache/Preview copies"
ls "$folder" | grep -Eqx '[0-9a-f]{16}\.mp4' || harness_fail "no copy in $folder: $(ls "$folder")"
! ls "$folder" | grep -q 'part' || harness_fail "a partial copy was left: $(ls "$folder")"
harness_stop
[ "$HARNESS_STATUS" = 0 ] || harness_fail "SIGTERM ended the editor with $HARNESS_STATUS"

# Quitting in the middle of a copy.
editor_start QT_QPA_PLATFORM=xcb -- "$media/uhd.mp4"
wait_copying_number 60 >/dev/null || harness_fail "the second copy did not start"
start=$(date +%s%N)
harness_stop
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$HARNESS_STATUS" != killed ] || harness_fail "the editor did not end after SIGTERM"
[ "$elapsed" -le $((5000 * ${TAVELIN_SLOWDOWN:-1})) ] || harness_fail "quitting during a copy took $elapsed ms"
[ "$HARNESS_STATUS" = 0 ] || harness_fail "SIGTERM during a copy ended the editor with $HARNESS_STATUS"
echo "ok"
