#!/usr/bin/env bash
# The automation port's "state" reply in the real program: the 68 keys of its table first and
# in their order, on Home and in the editor, with the empty values of a fresh start for the
# recording, posts and feedback keys.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

check_keys() {  # LABEL
  python3 - "$(harness_ask state)" "$1" <<'PY'
import json, sys
s = json.loads(sys.argv[1])
table = """screen mode tool panel playing playhead duration selection alsoSelected notice
bigPreview undo redo importing copying pictures recents zoom timeX0 mainClips captionsPending
captionsError transcriptError posts postsError moments momentsError export saved exportSide
exportFps exportFormat exportLevel templatePreview templatePicker name aspect transcribing
busy framingOffer formatUndecided tourStep sampleBar podcastWindow captionsOptions
recordSystem recordMic recordCursorFx cameraNames cameraLooking cameraPick cameraProblem
recordingsDir reportDetails chaptersText chaptersNote chaptersError cameraLook recording
countdown bar zoomBoxArmed feedbackStage postPlatform postsWriting voiceover saveStatus
exportSize""".split()
assert len(table) == 68
keys = list(s)
if keys[:68] != table:
    wrong = next(i for i, (a, b) in enumerate(zip(keys, table)) if a != b)
    sys.exit(f"{sys.argv[2]}: key {wrong + 1} is {keys[wrong]!r}, not {table[wrong]!r}")
fresh = {"recordSystem": None, "recordMic": None, "recordCursorFx": None, "cameraNames": [],
         "cameraLooking": False, "cameraPick": None, "cameraProblem": None,
         "cameraLook": False, "recording": False, "countdown": None, "bar": None,
         "voiceover": False, "posts": [], "postsError": None, "postsWriting": False,
         "moments": 0, "podcastWindow": False, "reportDetails": None,
         "feedbackStage": "None", "importing": 0, "busy": None, "export": None}
for k, want in fresh.items():
    if s[k] != want:
        sys.exit(f"{sys.argv[2]}: {k} is {s[k]!r}, not {want!r}")
PY
}

harness_start
check_keys Home || harness_fail "the state reply on Home"
harness_stop
harness_start BREVEL_SCREEN=editor BREVEL_MODE=advanced
harness_wait_state screen Editor
check_keys editor || harness_fail "the state reply in the editor"
harness_stop
echo "state keys: ok"
