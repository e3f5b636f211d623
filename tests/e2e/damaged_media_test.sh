#!/usr/bin/env bash
# Hand-edited projects and damaged media in the real editor: a clip kept under a key that is
# not its own "id" is read under its key and drawn; a truncated video on the timeline is not
# opened again for every picture of playback, and the export dialog names it and refuses to
# start instead of writing black where it was. Files that open but give no pictures (one cut
# after its header, a raw stream that can't seek and stops early, a Matroska file cut short, a
# pipe that stays open and never answers) each end an export, by the headless export tool and
# by the editor, as failed with a message naming the file, and leave no file behind. Each export
# is waited for until it ends: how long it takes on a busy machine is the benchmarks' business.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need python3 ffmpeg ffprobe xdotool inotifywait dbus-send
export_project="$HARNESS_BIN/../bench/export_project"
[ -x "$export_project" ] || harness_fail "missing $export_project"
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "color=c=red:size=320x180:rate=30:duration=4" \
  -pix_fmt yuv420p "$media/red.mp4"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=320x180:rate=25:duration=10" \
  -c:v libx264 "$media/long.mp4"
head -c 100000 "$media/long.mp4" >"$media/cut.mp4"

# project FILE PATH KEY: the one-clip project of PATH, its clip kept under member KEY while
# its own "id" stays "clip000001".
project() {
  editor_one_clip_project "$1" proj000001 "Damaged"
  python3 - "$1" "$2" "$3" <<'PY'
import json, sys
path, media, key = sys.argv[1:4]
p = json.load(open(path))
p["assets"]["a1"]["src"] = media
p["assets"]["a1"]["name"] = media.rsplit("/", 1)[-1]
p["clips"] = {key: p["clips"]["clip000001"]}
json.dump(p, open(path, "w"))
PY
}

# A clip kept under "k1": the editor's own save of the red clip's project, its clip moved to
# member "k1" with its "id" left as it was. It opens, stays up over its picture, shows it, is
# found by its key and keeps both the key and the id as read.
project "$media/red.tavelin" "$media/red.mp4" clip000001
editor_store_opened "$media/red.tavelin"
python3 - "$EDITOR_STORED" "$media/keyed.tavelin" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
(key, clip), = p["clips"].items()
assert clip["id"] == key == "clip000001", p["clips"]
p["clips"] = {"k1": clip}
json.dump(p, open(sys.argv[2], "w"))
PY
editor_start QT_QPA_PLATFORM=xcb -- "$media/keyed.tavelin"
harness_wait_state screen Editor
harness_wait_expr "s['mainClips'] == ['k1']"
wid="$(harness_window)"
# Each reply is a fresh frame drawn over the clip; a crash would end the answers.
for _ in $(seq 20); do harness_state screen >/dev/null; sleep 0.5; done
harness_expect "the screen after ten seconds" "$(harness_state screen)" Editor
ids="$(harness_ask project | python3 -c "import json,sys; c=json.load(sys.stdin)['clips']; print(sorted((k, v['id']) for k, v in c.items()))")"
harness_expect "the clips as kept" "$ids" "[('k1', 'clip000001')]"
centre="$(editor_point preview 0.5 0.5)"
red=no
for _ in $(seq 100); do
  colour="$(editor_colours_at "$wid" keyed-clip "$centre")"
  editor_near "$colour" "255 0 0" && { red=yes; break; }
done
[ "$red" = yes ] || harness_fail "the preview does not show the keyed clip's red: $colour"
harness_stop

# The truncated file: played for three seconds it is opened a few times, not thirty a second.
project "$media/cut.tavelin" "$media/cut.mp4" clip000001
editor_start QT_QPA_PLATFORM=xcb -- "$media/cut.tavelin"
harness_wait_state screen Editor
inotifywait -q -m -e open "$media/cut.mp4" >"$HARNESS_TMP/opens.log" 2>/dev/null &
watcher=$!
HARNESS_PIDS+=("$watcher")
sleep 0.5
read -r x y <<<"$(harness_point_of timeline 0.5 0.5)"
harness_press "$x" "$y" space
sleep 3
harness_keys space
kill "$watcher" 2>/dev/null || true
opens="$(wc -l <"$HARNESS_TMP/opens.log")"
[ "$opens" -le 10 ] || harness_fail "the truncated file was opened $opens times in 3 s of playback"

harness_keys ctrl+e
harness_wait_state export '{"phase":"choose"}'
harness_poll map '"export-problem" in m["items"]' >/dev/null ||
  harness_fail "the dialog never named the file it can't read"
harness_click export-go
want="These files can't be read, so the video would have black or silent parts: cut.mp4. Replace them first."
harness_wait_state notice "$want"
harness_expect "still choosing" "$(harness_get "$(harness_ask state)" export)" '{"phase":"choose"}'
harness_stop

# The damaged files. The project thinks each lasts 10 s; the clip plays 4 s of it.
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=320x180:rate=25:duration=10" \
  -c:v libx264 -g 25 -movflags +faststart "$media/whole.mp4"
head -c "$(($(stat -c %s "$media/whole.mp4") / 5))" "$media/whole.mp4" >"$media/headcut.mp4"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=320x180:rate=25:duration=10" \
  -c:v libx264 -g 25 "$media/whole.h264"
head -c "$(($(stat -c %s "$media/whole.h264") * 3 / 10))" "$media/whole.h264" >"$media/noseek.h264"
ffprobe -v error "$media/headcut.mp4" || harness_fail "the file cut after its header doesn't open"
# Matroska states only the whole file's length, not the pictures': cut at 3 of its 10 s.
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=320x180:rate=25:duration=10" \
  -c:v libx264 -g 25 "$media/whole.mkv"
head -c "$(($(stat -c %s "$media/whole.mkv") * 3 / 10))" "$media/whole.mkv" >"$media/cutshort.mkv"
if ffmpeg -hide_banner -ss 5 -i "$media/noseek.h264" -frames:v 1 -f null - 2>&1 |
  grep -q "could not seek"; then :; else harness_fail "the raw stream can seek"; fi

# damaged PROJECT FILE SOURCE_IN: a 4-second clip of FILE from SOURCE_IN, in a 320x180 frame.
damaged() {
  editor_one_clip_project "$1" proj000002 "Damaged"
  python3 - "$@" <<'PY'
import json, os, sys
path, media, source_in = sys.argv[1], sys.argv[2], float(sys.argv[3])
p = json.load(open(path))
p["settings"]["aspect"] = "320x180"
a = p["assets"]["a1"]
a.update(src=media, name=os.path.basename(media), hasAudio=False, width=320, height=180)
c = p["clips"]["clip000001"]
c.update(duration=4.0, sourceIn=source_in)
json.dump(p, open(path, "w"))
PY
}

stalled_file "$media/share.mp4"
holder="$STALLED_PID"
cases=("headcut.mp4 0" "noseek.h264 5" "cutshort.mkv 2" "share.mp4 0")
out="$HARNESS_TMP/out"
mkdir -p "$out"
for c in "${cases[@]}"; do
  read -r name source_in <<<"$c"
  damaged "$media/$name.tavelin" "$media/$name" "$source_in"
  want="$name can't be read, so the export stopped."
  if "$export_project" "$media/$name.tavelin" "$out/$name-export.mp4" --height 180 \
    2>"$HARNESS_TMP/$name.err"; then
    harness_fail "the export of $name succeeded"
  fi
  grep -qF "export failed: $want" "$HARNESS_TMP/$name.err" ||
    harness_fail "the export of $name said: $(tail -3 "$HARNESS_TMP/$name.err")"
  left="$(ls -A "$out")"
  [ -z "$left" ] || harness_fail "the export of $name left $left"
done

# The same in the editor: Export, a file name from the save dialog, and the dialog fails with
# the file's name.
harness_fake_portal FAKE_PORTAL_SAVE="$out/video.mp4" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"
for c in "${cases[@]}"; do
  read -r name source_in <<<"$c"
  want="$name can't be read, so the export stopped."
  editor_start QT_QPA_PLATFORM=xcb -- "$media/$name.tavelin"
  harness_wait_state screen Editor
  harness_keys ctrl+e
  harness_wait_state export.phase choose
  harness_click export-go
  # The export's own end, however long the machine takes; only the test's limit bounds it.
  got="$(HARNESS_WAIT=540 harness_poll state 's["export"]["phase"] in ("done", "failed")' \
    'json.dumps(s["export"])')" || harness_fail "the export of $name did not end: ${got#last: }"
  harness_expect "the export of $name" "$got" "$(python3 -c 'import json, sys
print(json.dumps({"phase": "failed", "why": sys.argv[1]}))' "$want")"
  left="$(ls -A "$out")"
  [ -z "$left" ] || harness_fail "the export of $name left $left"
  # Readers waiting on the pipe see its end, so the editor can quit.
  [ "$name" != share.mp4 ] || kill "$holder"
  harness_stop
  harness_expect "the editor's exit after $name" "$HARNESS_STATUS" 0
done
echo "ok"
