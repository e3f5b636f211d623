#!/usr/bin/env bash
# The widget gallery drawn offscreen by its test and shown in a window on an X server: the
# screen grab matches the offscreen picture.
set -euo pipefail
bin="${TAVELIN_BIN:?TAVELIN_BIN must name the folder of the built programs}"
tests="$bin/../app/tavelin_app_tests"
for tool in Xvfb xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done

tmp="$(mktemp -d /tmp/tavelin-gallery-e2e-XXXXXX)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

TAVELIN_GALLERY_PNG="$tmp/offscreen.png" "$tests" \
  --gtest_filter=Gallery.HoverRepaintsWithoutARender >"$tmp/test.log" 2>&1 \
  || { cat "$tmp/test.log"; echo "FAIL: the gallery test failed"; exit 1; }
[ -s "$tmp/offscreen.png" ] || { echo "FAIL: the gallery test wrote no picture"; exit 1; }

source "$(dirname "$0")/xvfb.sh"
xvfb_start "$tmp" 1280x800x24 || { cat "$tmp/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
pids+=("$XVFB_PID")
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$tmp"

"$bin/tavelin_gallery_screen" "$tmp/offscreen.png" "$tmp/screen.png" \
  || { echo "FAIL: the screen grab differs from the offscreen gallery"; exit 1; }
echo "PASS"
