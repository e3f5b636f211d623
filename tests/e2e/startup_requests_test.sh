#!/usr/bin/env bash
# The start-up requests in the real program: BREVEL_OPEN with two files and BREVEL_PANEL
# "audio" opens a new project holding both with the Audio drawer; BREVEL_MENU "title" puts
# the playhead at 2 s and adds one "Your text here" clip with the Text drawer open.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg

media="$HARNESS_TMP/media"
mkdir -p "$media"
editor_video "$media/a.mp4" 1
editor_video "$media/b.mp4" 2

harness_start BREVEL_OPEN="$media/a.mp4,$media/b.mp4" BREVEL_PANEL=audio
harness_wait_expr "len(s['mainClips']) == 2 and s['panel'] == 'Audio' and s['screen'] == 'Editor'"
harness_stop

titles() {
  python3 - "$(harness_ask project)" <<'PY'
import json, sys
clips = json.loads(sys.argv[1])["clips"]
clips = clips if isinstance(clips, list) else list(clips.values())
print(sum(1 for c in clips if c.get("text") == "Your text here"))
PY
}
harness_start BREVEL_SCREEN=editor
before="$(titles)"
harness_stop
harness_start BREVEL_SCREEN=editor BREVEL_MENU=title
harness_wait_state panel Text
harness_expect playhead "$(harness_state playhead)" 2.0
harness_expect "title clips" "$(titles)" "$((before + 1))"
harness_stop
echo "start-up requests: ok"
