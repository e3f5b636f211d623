#!/usr/bin/env bash
# Files named on the command line reach the editor in the order given: each media file starts
# a new project holding it, so the last one given is the one open. Folders, missing files
# and a later "--captions-worker" are passed over.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
command -v ffmpeg >/dev/null || harness_fail "missing ffmpeg"

media="$HARNESS_TMP/media"
mkdir -p "$media/somefolder"
editor_video "$media/a.mp4" 1
editor_video "$media/b.mp4" 2 640x360

editor_start -- "$media/a.mp4" "$media/somefolder" --captions-worker "$media/missing.mp4" \
  "$media/b.mp4"
only_b_open() {
  local p
  [ "$(harness_get "$(harness_ask state)" screen)" = Editor ] || return 1
  p="$(harness_ask project)"
  python3 - "$p" "$media/b.mp4" <<'PY'
import json, sys
assets = json.loads(sys.argv[1])["assets"]
assets = assets if isinstance(assets, list) else list(assets.values())
sys.exit(0 if [a["src"] for a in assets] == [sys.argv[2]] else 1)
PY
}
for _ in $(seq 100); do only_b_open && break; sleep 0.1; done
only_b_open || harness_fail "b.mp4 alone is not the open project: $(harness_ask project)"
harness_stop
[ "$HARNESS_STATUS" = 0 ] || harness_fail "SIGTERM ended the editor with $HARNESS_STATUS"
# The project that b started was stored before the program ended, and so was the one that
# a started before b took its place.
editor_stored_with "$media/b.mp4" || harness_fail "b's project was not stored"
editor_stored_with "$media/a.mp4" || harness_fail "a's project was not stored"

# A project file that does not read as a project says so and leaves the sample open.
printf '{"id": "x", "tracks": [' >"$media/broken.tavelin"
editor_start -- "$media/broken.tavelin"
want="broken.tavelin isn't a Tavelin project, or it's damaged."
# The notice clears itself after a few seconds: remember it when it shows.
seen=""
for _ in $(seq 100); do
  s="$(harness_ask state)"
  [ "$(harness_get "$s" notice)" = "$want" ] && { seen=yes; break; }
  sleep 0.1
done
[ -n "$seen" ] || harness_fail "notice: $(harness_get "$s" notice)"
[ "$(harness_get "$s" screen)" = Home ] || harness_fail "a broken file left Home"
harness_stop
echo "ok"
