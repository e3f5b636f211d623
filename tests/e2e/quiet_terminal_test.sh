#!/usr/bin/env bash
# The terminal stays quiet on a computer without a sound card or a JACK server: the editor
# started on a clip, the export dialog opened (which starts the HEVC check) and an HEVC export
# made (which waits for the check's answer, then encodes with libx265), the editor quit. Its
# standard error holds no line of ALSA's, none that names JACK and none of x265's.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg ffprobe dbus-send
[[ "$(ffmpeg -hide_banner -encoders 2>/dev/null)" == *" libx265 "* ]] ||
  harness_fail "this FFmpeg has no libx265, so the HEVC check would run no encoder"
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
out="$HARNESS_TMP/out"
mkdir -p "$media" "$out"
editor_video "$media/c.mp4" 2

harness_fake_portal FAKE_PORTAL_SAVE="$out/c.mp4" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"

harness_xvfb 1600x1000x24
editor_start QT_QPA_PLATFORM=xcb -- "$media/c.mp4"
harness_wait_expr 's["duration"] > 0'
editor_close_notice

harness_press 300 200 ctrl+e
harness_wait_state export.phase choose
harness_click export-more
# The dialog's rows can move while the HEVC check answers, so a click read from an older map
# may land beside the row: click again until the choice shows.
for _ in 1 2 3 4 5; do
  harness_click savetype-hevc
  HARNESS_WAIT=10 harness_poll state 's["exportFormat"] == "Hevc"' >/dev/null && break
done
harness_wait_state exportFormat Hevc
# Building an HEVC export's settings waits for the check that opening the dialog started. The
# export's own threads run at low priority, so on a busy machine it may take minutes.
harness_click export-go
got="$(HARNESS_WAIT=480 harness_poll state 's["export"]["phase"] in ("done", "failed")' \
  'json.dumps(s["export"])')" || harness_fail "the export did not end: ${got#last: }"
harness_expect "the export" "$got" "{\"phase\": \"done\", \"path\": \"$out/c.mp4\"}"
harness_expect "the file's codec" \
  "$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 "$out/c.mp4")" hevc

log="$HARNESS_LOG"
harness_stop
noise="$({ grep -E '^ALSA lib|x265 \[info\]' "$log"; grep -i jack "$log"; } || true)"
[ -z "$noise" ] || harness_fail "the terminal got the sound and encoder libraries' chatter:
$noise"
echo "ok"
