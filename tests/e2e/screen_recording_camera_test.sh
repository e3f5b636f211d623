#!/usr/bin/env bash
# The camera bubble of a screen recording, with the stand-in camera of BREVEL_TEST_CAMERA (a
# lavfi test picture; this machine has no camera): the live mirrored look in the setup, the
# choice kept in recording-camera.json, the take as a round bubble on a "Camera" track right
# above the main track, "None" stopping the look, and Escape closing the setup.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
source "$(dirname "$0")/pulse.sh"
t="$HARNESS_TMP"

harness_xvfb 1600x1000x24
pulse_start "$t/pulse"
editor_start QT_QPA_PLATFORM=xcb PULSE_SERVER="$PULSE_SERVER" \
  BREVEL_TEST_CAMERA="testsrc2=size=640x480:rate=30,realtime" --
harness_wait_state screen Home
harness_click quick-screen
harness_wait_state cameraLooking false
harness_expect "cameras" "$(harness_state cameraNames)" '["Test camera"]'
harness_click record-camera-0
harness_wait_state cameraPick 0
harness_wait_state cameraLook true
harness_shot camera-look
harness_expect "camera kept" "$(cat "$HARNESS_HOME/recording-camera.json")" '"Test camera"'
harness_click record-camera-none
harness_wait_state cameraLook false
harness_expect "no camera kept" "$(cat "$HARNESS_HOME/recording-camera.json")" null
harness_keys Escape
harness_wait_state recordMic null

harness_click quick-screen
harness_wait_state cameraLooking false
harness_expect "none chosen" "$(harness_state cameraPick)" null
harness_click record-camera-0
harness_wait_state cameraLook true
harness_click record-mic
harness_wait_state recordMic false
harness_click record-hide-app
harness_wait_state screen Home
harness_click screen-start
harness_wait_state recording true
harness_click stop-screen
harness_wait_state recording false
harness_wait_expr "s['screen'] == 'Editor' and s['undo'] == 1"
p="$(harness_ask project)"
python3 - "$p" <<'PY' || harness_fail "the camera take is not a bubble above the main track: $p"
import json, sys
p = json.loads(sys.argv[1])
tracks = p["tracks"]
names = [t["name"] for t in tracks]
cam = names.index("Camera")
clips = {p["assets"][c["assetId"]]["name"]: c for c in p["clips"].values() if "assetId" in c}
main = clips["Screen recording 1"]["trackId"]
assert [t["id"] for t in tracks].index(main) == cam + 1, names
bubble = clips["Screen recording 1 (camera)"]["bubble"]
assert bubble.get("shape", "circle") == "circle" and bubble.get("corner", "bottom-right") == "bottom-right" and bubble["zoom"] == 1.2, bubble
assert clips["Screen recording 1 (camera)"]["trackId"] == tracks[cam]["id"]
PY
harness_stop
pulse_stop
