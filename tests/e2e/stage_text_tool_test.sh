#!/usr/bin/env bash
# Where the text tool of a new title stands in Simple mode: in a tall window inside the stage,
# under the frame and its play controls, with the clip tools kept in the bar over the timeline;
# in a short window the stage has no play controls and no text tool, and the bar over the
# timeline holds the text tool with "tools-done" in place of the clip tools. TAVELIN_SHOT_DIR,
# when set, keeps the screenshots.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need xdotool ffmpeg
harness_xvfb 1920x1500x24

# The boxes of the map, checked by a python test of `b` (id -> [x, y, w, h], None when absent).
boxes_hold() {  # WHAT COND
  harness_poll map '(lambda b: '"$2"')({k: (v[:4] if v else None) for k, v in
    ((k, m["items"].get(k)) for k in ("stage", "preview", "play", "text-tool", "tools-done",
                                       "context-bar", "timeline"))})' \
    'm["items"].get("text-tool")' >/dev/null || harness_fail "$1"
}

for size in 1440x1150 1440x900; do
  editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=$size BREVEL_SCREEN=editor BREVEL_MENU=title \
    BREVEL_MODE=simple --
  harness_wait_state screen Editor
  harness_poll state 's["selection"] is not None' >/dev/null || harness_fail "$size: no title"
  if [ "$size" = 1440x1150 ]; then
    boxes_hold "$size: the text tool is not under the frame inside the stage" '(
      b["text-tool"] and b["play"] and b["context-bar"] and not b["tools-done"] and
      b["text-tool"][0] >= b["stage"][0] and
      b["text-tool"][0] + b["text-tool"][2] <= b["stage"][0] + b["stage"][2] + 0.5 and
      b["text-tool"][1] >= b["play"][1] + b["play"][3] > b["preview"][1] + b["preview"][3] and
      abs(b["text-tool"][1] + b["text-tool"][3] - (b["stage"][1] + b["stage"][3])) <= 2)'
  else
    boxes_hold "$size: the stage still holds play controls or a text tool" '(
      b["text-tool"] and b["tools-done"] and not b["play"] and not b["context-bar"] and
      b["text-tool"][1] >= b["stage"][1] + b["stage"][3] and
      b["text-tool"][1] + b["text-tool"][3] <= b["timeline"][1])'
  fi
  harness_shot "stage_text_tool_$size"
  harness_stop
done
echo ok
