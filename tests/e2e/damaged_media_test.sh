#!/usr/bin/env bash
# Hand-edited projects and damaged media in the real editor: a clip kept under a key that is
# not its own "id" is read under its key and drawn; a truncated video on the timeline is not
# opened again for every picture of playback, and the export dialog names it and refuses to
# start instead of writing black where it was.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need python3 ffmpeg ffprobe xdotool inotifywait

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
# member "k1" with its "id" left as it was. It opens, stays up over its picture, shows it and is
# keyed "k1" with "id" "k1".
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
harness_expect "the clips as kept" "$ids" "[('k1', 'k1')]"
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
