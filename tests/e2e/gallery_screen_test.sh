#!/usr/bin/env bash
# The widget gallery drawn offscreen by its test and shown in a window on an X server: the
# screen grab matches the offscreen picture.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
tests="$HARNESS_BIN/../app/tavelin_app_tests"
tmp="$HARNESS_TMP"

TAVELIN_GALLERY_PNG="$tmp/offscreen.png" "$tests" \
  --gtest_filter=Gallery.HoverRepaintsWithoutARender >"$tmp/test.log" 2>&1 \
  || { cat "$tmp/test.log"; echo "FAIL: the gallery test failed"; exit 1; }
[ -s "$tmp/offscreen.png" ] || { echo "FAIL: the gallery test wrote no picture"; exit 1; }

harness_xvfb 1280x800x24
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$tmp"

"$HARNESS_BIN/tavelin_gallery_screen" "$tmp/offscreen.png" "$tmp/screen.png" \
  || { echo "FAIL: the screen grab differs from the offscreen gallery"; exit 1; }
echo "PASS"
