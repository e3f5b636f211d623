#!/usr/bin/env bash
# Posts of a video nobody has listened to yet, in the real editor: "Write this post" first
# listens to the video ("Listening to the video first…"); when that listening fails (here the
# speech model file is no model at all) the posts panel says why, stops waiting and offers
# the Write button again.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg xdotool
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
models="$HARNESS_TMP/models"
mkdir -p "$media" "$models"
ffmpeg -loglevel error -y -f lavfi -i "color=c=navy:s=320x240:r=30:d=10" \
  -f lavfi -i "sine=frequency=300:sample_rate=48000:duration=10" -shortest -pix_fmt yuv420p \
  "$media/talk.mp4"
# Present, so nothing is downloaded, and unreadable as a speech model.
echo "not a speech model" >"$models/ggml-base.bin"

file="$HARNESS_TMP/talk.tavelin"
assets="$(python3 -c 'import json, sys
print(json.dumps({"a1": {"id": "a1", "kind": "video", "name": "talk.mp4", "duration": 10.0,
                         "hasAudio": True, "src": sys.argv[1]}}))' "$media/talk.mp4")"
editor_one_clip_project "$file" postslisten Talk "assets=$assets"

harness_xvfb
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODEL_DIR="$models" -- "$file"
harness_poll state 's["screen"] == "Editor"' >/dev/null || harness_fail "the project did not open"
harness_click posts-open
harness_click posts-write

# The listening run ends with a failure: its text is in the panel, nothing waits any more.
harness_poll state 's["postsError"] is not None and not s["postsWriting"] and not s["transcribing"]' \
  >/dev/null || harness_fail "the posts still wait: $(harness_ask state)"
error="$(harness_get "$(harness_ask state)" postsError)"
[ -n "$error" ] && [ "$error" != "There's no speech in this video to write a post from." ] ||
  harness_fail "the posts say \"$error\", not why the listening failed"
python3 - "$(harness_ask map)" <<'PY' || harness_fail "the panel does not offer Write again: $(harness_ask map)"
import json, sys
items = json.loads(sys.argv[1])["items"]
assert items["posts-write"][2] > 0, "no Write button"
assert items["posts-error"][2] > 0, "no failure text"
assert "posts-status" not in items, "still listening first"
assert "posts-stop" not in items, "still a Stop button"
PY
harness_shot posts-listen-failed
harness_stop
echo ok
