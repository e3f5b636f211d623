#!/usr/bin/env bash
# Posts written on this computer by the real penwright, on a tiny model that always answers
# the same words, in the real editor on a private X server. With "Go 中" and an English
# transcript the post is written three times with seeds 7919 apart and the stray letter taken
# out; "Write for all 5 sites" is one run of five requests; with a Russian transcript "Go Д"
# stays after one run; Stop ends the writer; typing in the box is the post, and Copy puts
# exactly it on the clipboard. Only loopback is reachable. TAVELIN_SHOT_DIR keeps screenshots.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec unshare -rn bash -c 'ip link set lo up && exec env TAVELIN_E2E_BUS=1 dbus-run-session \
    --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"' "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg xclip
export BREVEL_GPU=0
shots="${TAVELIN_SHOT_DIR:-$HARNESS_TMP}"
mkdir -p "$shots"
shot() { ffmpeg -loglevel error -y -f x11grab -i "$DISPLAY" -frames:v 1 "$shots/$1.png"; }

media="$HARNESS_TMP/media"
models="$HARNESS_TMP/models"
mkdir -p "$media" "$models"
ffmpeg -loglevel error -y -f lavfi -i "color=c=navy:s=320x240:r=30:d=10" \
  -f lavfi -i "sine=frequency=300:sample_rate=48000:duration=10" -shortest -pix_fmt yuv420p \
  "$media/talk.mp4"
quick="$models/qwen2.5-1.5b-instruct-q4_k_m.gguf"
parrot() { "$HARNESS_BIN/tavelin_tiny_writer" "$quick" --parrot "$1"; }

# penwright behind a wrapper that keeps each run's requests, one line a run; with the file
# "slow" present it writes the start of an answer and then waits (and keeps its pid), so the
# box shows the text so far and Stop has a run to end.
runs="$HARNESS_TMP/runs"
: >"$runs"
cat >"$HARNESS_TMP/writer.sh" <<SH
#!/bin/sh
in="\$(mktemp)"
cat >"\$in"
cat "\$in" >>"$runs"; echo >>"$runs"
if [ -e "$HARNESS_TMP/slow" ]; then
  echo \$\$ >"$HARNESS_TMP/slow.pid"; printf 'Street filming at dawn, the first'; exec sleep 600
fi
exec "$HARNESS_BIN/penwright" "\$@" <"\$in"
SH
chmod +x "$HARNESS_TMP/writer.sh"

project() {  # FILE WORD...: a project of the video whose transcript holds the words
  local file="$1"; shift
  local words assets
  words="$(python3 -c 'import json, sys
print(json.dumps({"a1": {"words": [{"text": w, "start": 0.5 * i, "end": 0.5 * i + 0.4}
                                   for i, w in enumerate(sys.argv[1:])]}}))' "$@")"
  assets="$(python3 -c 'import json, sys
print(json.dumps({"a1": {"id": "a1", "kind": "video", "name": "talk.mp4", "duration": 10.0,
                         "hasAudio": True, "src": sys.argv[1]}}))' "$media/talk.mp4")"
  editor_one_clip_project "$file" posts0001 Talk "assets=$assets" "transcripts=$words"
}
open_project() {  # FILE
  editor_start QT_QPA_PLATFORM=xcb BREVEL_MODEL_DIR="$models" BREVEL_TEST_ANY_MODEL=1 BREVEL_WRITER="$HARNESS_TMP/writer.sh" \
    BREVEL_AI_KEYS=memory -- "$1"
  harness_poll state 's["screen"] == "Editor"' >/dev/null || harness_fail "the project did not open"
}
posts() { harness_get "$(harness_ask state)" posts; }
wait_posts() {  # JSON
  harness_poll state 's["posts"] == json.loads(a[0]) and not s["postsWriting"]' 's["posts"]' "$1" \
    >/dev/null || harness_fail "posts are $(posts), not $1"
}
seeds() {  # the first request's seed of each run
  python3 -c 'import json, sys
for line in open(sys.argv[1]):
    if line.strip(): print(json.loads(line)[0]["seed"], len(json.loads(line)))' "$runs"
}

harness_xvfb
parrot "Go 中"
project "$HARNESS_TMP/en.tavelin" hello there this is a talk about filming
open_project "$HARNESS_TMP/en.tavelin"

harness_click posts-open
for id in posts-window post-for-instagram post-for-tiktok post-for-youtube post-for-x \
  post-for-linkedin post-tone-friendly post-tone-professional post-tone-funny post-tone-bold \
  post-model-quick post-model-better post-model-account; do
  harness_poll map 'a[0] in m["items"]' '' "$id" >/dev/null || harness_fail "no $id in the panel"
done

harness_click posts-write
wait_posts '["Go", "", "", "", ""]'
[ "$(harness_state postsError)" = null ] || harness_fail "error: $(harness_state postsError)"
mapfile -t lines < <(seeds)
[ "${#lines[@]}" = 3 ] || harness_fail "the writer ran ${#lines[@]} times: ${lines[*]}"
read -r s0 _ <<<"${lines[0]}"; read -r s1 _ <<<"${lines[1]}"; read -r s2 _ <<<"${lines[2]}"
[ $((s1 - s0)) = 7919 ] && [ $((s2 - s1)) = 7919 ] || harness_fail "seeds ${lines[*]}"

parrot "Go fast"
: >"$runs"
harness_click posts-write-all
wait_posts '["Go fast", "Go fast", "Go fast", "Go fast", "Go fast"]'
mapfile -t lines < <(seeds)
[ "${#lines[@]}" = 1 ] && [ "${lines[0]#* }" = 5 ] || harness_fail "runs: ${lines[*]}"

# Typing in the box is the post; Copy puts exactly it on the clipboard.
harness_click post-text
xdotool key --delay 20 ctrl+a BackSpace
xdotool type --delay 20 "Hello film"
harness_poll state 's["posts"][0] == "Hello film"' 's["posts"]' >/dev/null ||
  harness_fail "typing gave $(posts)"
harness_click posts-copy
harness_until sh -c '[ "$(xclip -selection clipboard -o)" = "Hello film" ]' ||
  harness_fail "clipboard: $(xclip -selection clipboard -o)"
harness_click post-text
xdotool key --delay 20 End
xdotool type --delay 20 " today"
harness_poll state 's["posts"][0] == "Hello film today"' 's["posts"]' >/dev/null ||
  harness_fail "typing gave $(posts)"
harness_click posts-copy
harness_until sh -c '[ "$(xclip -selection clipboard -o)" = "Hello film today" ]' ||
  harness_fail "clipboard after the second copy: $(xclip -selection clipboard -o)"

# The post grows in the box while it is written; Stop then: no job, no message, no writer left.
touch "$HARNESS_TMP/slow"
harness_click post-for-instagram
harness_click posts-write
harness_until test -s "$HARNESS_TMP/slow.pid" || harness_fail "the writer never started"
harness_poll state 's["postsWriting"] and s["posts"][0] == "Street filming at dawn, the first"' \
  's["posts"]' >/dev/null || harness_fail "the text so far is $(posts)"
shot posts-writing
harness_click posts-stop
harness_poll state 'not s["postsWriting"] and s["postsError"] is None' 's["postsError"]' >/dev/null ||
  harness_fail "after Stop: writing $(harness_state postsWriting), error $(harness_state postsError)"
harness_until sh -c "! kill -0 $(cat "$HARNESS_TMP/slow.pid") 2>/dev/null" ||
  harness_fail "the writer is still running"
rm -f "$HARNESS_TMP/slow"
harness_stop

# A Russian post from a Russian transcript stays after one run.
parrot "Go Д"
: >"$runs"
project "$HARNESS_TMP/ru.tavelin" Привет это видео о съёмке
open_project "$HARNESS_TMP/ru.tavelin"
harness_click posts-open
harness_click posts-write
wait_posts '["Go Д", "", "", "", ""]'
mapfile -t lines < <(seeds)
[ "${#lines[@]}" = 1 ] || harness_fail "the writer ran ${#lines[@]} times for the Russian post"
harness_stop
echo "ok"
