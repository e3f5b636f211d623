#!/usr/bin/env bash
# A ten-minute talk with its words stored in the project: the Words drawer's "Best moments"
# opens the dialog, Quick look finds ten moments at once with the first five ticked, a click on
# a row takes its tick away, and Make saves one Short project per ticked moment, each named
# after its moment's title and cut to it, while the open project stays as it was. Then, with
# one moment left ticked, "Make and export them all…" asks the file window for a folder and
# writes that Short there as a video of the project's shape.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
source "$(dirname "$0")/moments_talk.sh"
harness_need ffmpeg ffprobe python3 xdotool dbus-send

media="$HARNESS_TMP/media"
mkdir -p "$media"
moments_talk "$media" 600

out="$HARNESS_TMP/shorts"
mkdir -p "$out"
harness_fake_portal FAKE_PORTAL_OPEN="$out" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"

harness_xvfb
editor_start QT_QPA_PLATFORM=xcb -- "$media/talk.tavelin"
harness_wait_expr "s['screen'] == 'Editor'"

moments_open
harness_click moments-quick
harness_click moments-find
harness_wait_expr "s['moments'] == 10"
harness_expect "note after finding" "$(harness_state momentsError)" null
# The first five are ticked: a click on the first row leaves four.
harness_click moment-0
harness_poll map '"moments-make" in m["items"]' >/dev/null
harness_shot moments-list

projects="$HARNESS_DATA"
harness_click moments-make
harness_until sh -c "[ \"\$(ls '$projects' | grep -c '\\.json$')\" -ge 5 ]" ||
  harness_fail "Shorts saved: $(ls "$projects")"
harness_poll map '"moments-made" in m["items"]' >/dev/null || harness_fail "no result line"
harness_shot moments-made

# Four Shorts besides the open project, each up to 58 s long and titled by its first words.
python3 - "$projects" <<'PY'
import glob, json, sys
shorts = []
for f in glob.glob(sys.argv[1] + "/*.json"):
    p = json.load(open(f))
    if p["id"] == "talk000001":
        continue
    end = max(c["start"] + c["duration"] for c in p["clips"].values())
    shorts.append((p["name"], end))
assert len(shorts) == 4, shorts
for name, end in shorts:
    assert 15.0 - 1.0 <= end <= 58.0, (name, end)
    assert name and not name.endswith("\u2026"), name
PY
[ "$(harness_state undo)" = 0 ] || harness_fail "making Shorts changed the open project"

# Rows 1 to 4 are ticked: three clicks leave row 1 alone, and its Short goes to the folder.
for row in 2 3 4; do harness_click "moment-$row"; done
harness_click moments-export
HARNESS_WAIT=120 harness_until sh -c "ls '$out' | grep -q '^01 .*\.mp4$'" || harness_fail "no Short in $out: $(ls "$out")"
# The export button comes back once nothing runs.
HARNESS_WAIT=240 harness_poll map '"moments-export" in m["items"] and "moments-status" not in m["items"]' \
  >/dev/null || harness_fail "the export did not end"
harness_expect "note after exporting" "$(harness_state momentsError)" null
[ -z "$(ls "$out" | grep -v '\.mp4$')" ] || harness_fail "the export left other files: $(ls "$out")"
harness_shot moments-exported
grep -q "OpenFile" "$HARNESS_TMP/portal.log" || harness_fail "the folder was not asked for"
short="$(ls "$out"/01\ *.mp4)"
dims="$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 "$short")"
# The project is landscape, and a Short keeps its shape: 1080 on the short side.
harness_expect "the Short's picture" "$dims" "1920,1080"
length="$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$short")"
python3 -c "import sys; d = float(sys.argv[1]); assert 14.0 <= d <= 58.5, d" "$length" ||
  harness_fail "the Short lasts $length s"
ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 "$short" |
  grep -q aac || harness_fail "the Short has no sound"
harness_stop
