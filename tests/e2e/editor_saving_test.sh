#!/usr/bin/env bash
# No lost work in the real editor: an edit is on disk soon after it; with a projects folder
# that can't be written the user is told once, and the save happens at quit once the folder
# can be written again; a crash leaves crash.log, and the next start offers to report it.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
command -v ffmpeg >/dev/null || harness_fail "missing ffmpeg"

media="$HARNESS_TMP/media"
mkdir -p "$media"
editor_video "$media/a.mp4" 1
chmod -R a+rX "$media"

# Opening a file is an edit of a new project: the autosave stores it within moments.
editor_start -- "$media/a.mp4"
harness_wait_state screen Editor
opened=$(date +%s%N)
until editor_stored_with "$media/a.mp4"; do
  (( ($(date +%s%N) - opened) / 1000000 < 60000 )) || harness_fail "the edit was not stored within 60 s"
  sleep 0.02
done
echo "stored $(( ($(date +%s%N) - opened) / 1000000 )) ms after the edit showed"
# The file is complete before the main thread hears that the save ended.
harness_poll state 's["saved"] is True' >/dev/null || harness_fail "state does not say saved"
harness_stop

# A projects folder the program may not write: one message, and the edit stays unsaved.
EDITOR_UNPRIVILEGED=1 editor_start -- "$media/a.mp4"
projects="$HARNESS_DATA"
chmod 555 "$projects"
want="Couldn't save your project. Check there is space on the disk; click \"Couldn't save\" at the top to try again."
# The first try's message may come late on a busy machine, after the import's own notice;
# from then on, the tries that follow every 5 s must not tell again (the message itself shows
# for 7 s).
first="$(harness_poll state 's["notice"] == a[0]' 's["notice"]' "$want")" || true
[ "$first" = "$want" ] || harness_fail "the failed save was not told: notice $first"
shown=1 last="$first"
watch_from=$(date +%s%N)
while (( ($(date +%s%N) - watch_from) / 1000000 < 13000 )); do
  n="$(harness_get "$(harness_ask state)" notice)"
  if [ "$n" != "$last" ]; then
    [ "$n" = "$want" ] && shown=$((shown + 1))
    [ "$n" = null ] || [ "$n" = "$want" ] || harness_fail "notice: $n"
    last="$n"
  fi
  sleep 0.1
done
[ "$shown" = 1 ] || harness_fail "the failed save was told $shown times"
s="$(harness_ask state)"
[ "$(harness_get "$s" saved)" = false ] || harness_fail "a failed save counts as saved"
editor_stored_with "$media/a.mp4" && harness_fail "stored in a folder that can't be written"
chmod 755 "$projects"
harness_stop
[ "$HARNESS_STATUS" = 0 ] || harness_fail "SIGTERM ended the editor with $HARNESS_STATUS"
editor_stored_with "$media/a.mp4" || harness_fail "the quit did not save once the folder could be written"

# A crash: crash.log in the data root, and the next start shows the crash notice.
editor_start BREVEL_NO_UPDATE_CHECK=0 --
kill -ABRT "$HARNESS_PID"
wait "$HARNESS_PID" 2>/dev/null || true
crash="$HARNESS_DATA/../crash.log"
grep -q "^panicked at signal SIGABRT:$" "$crash" || harness_fail "no crash report in crash.log"
data="$HARNESS_DATA"
editor_start BREVEL_NO_UPDATE_CHECK=0 BREVEL_DATA_DIR="$data" --
has_notice() { python3 -c 'import json, sys; sys.exit("crash-notice" not in json.loads(sys.argv[1])["items"])' "$(harness_ask map)"; }
harness_poll map '"crash-notice" in m["items"]' >/dev/null ||
  harness_fail "the next start shows no crash notice"
harness_stop
# With the support checks off, no notice.
editor_start BREVEL_DATA_DIR="$data" --
# The crash check runs before the first frame, so any drawn frame would show the notice.
harness_poll map 'len(m["items"]) > 0' >/dev/null || harness_fail "the start-up screen never drew"
has_notice && harness_fail "a crash notice with BREVEL_NO_UPDATE_CHECK set"
harness_stop
echo "ok"
