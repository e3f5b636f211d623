#!/usr/bin/env bash
# The inspector's Colour tab in Advanced mode with a real pointer, on clips made by ffmpeg and
# opened from the command line: "Auto" keys out a blue wall with a fresh key's strength and
# softness and shows the key's sliders; on a grey wall it falls back to green and says so;
# "Cinematic mode" on and off leaves a clean clip. TAVELIN_SHOT_DIR, when set, keeps the
# screenshot of the tab.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/panel_scroll.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need xdotool ffmpeg

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "color=c=0x1e90ff:s=320x180:r=25:d=3" \
  -pix_fmt yuv420p "$media/blue.mp4"
ffmpeg -loglevel error -y -f lavfi -i "color=c=0x78827d:s=320x180:r=25:d=3" \
  -pix_fmt yuv420p "$media/grey.mp4"

harness_xvfb 1600x1000x24

# The one clip's saved settings: python over its open keys `c`, printed.
clip_value() {
  harness_ask project | python3 -c "
import json, sys
p = json.load(sys.stdin)
cs = p['clips'] if isinstance(p['clips'], dict) else {x['id']: x for x in p['clips']}
c = next(iter(cs.values()))
print($1)"
}

press() {  # ID
  reveal "$1"
  harness_click "$1"
}

# Opens the file, selects its clip and shows the Colour tab.
open_colour_tab() {  # FILE
  editor_start QT_QPA_PLATFORM=xcb BREVEL_MODE=advanced -- "$1"
  harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 1"
  local clip
  clip="$(harness_get "$(harness_ask state)" mainClips.0)"
  harness_click "clip-$clip"
  harness_wait_state selection "$clip"
  harness_click tab-colour
  harness_poll map '"key-auto" in m["items"]' >/dev/null || harness_fail "no Colour tab"
}

open_colour_tab "$media/blue.mp4"
press key-auto
harness_poll project '"chromaKey" in json.dumps(s)' >/dev/null || harness_fail "Auto stored no key"
[ "$(clip_value "all(abs(c['chromaKey'][k] - v) <= 8 for k, v in zip('rgb', (30, 144, 255)))")" = True ] ||
  harness_fail "the blue wall's key: $(clip_value "c['chromaKey']")"
[ "$(clip_value "abs(c['chromaKey']['strength'] - 0.35) < 1e-6 and abs(c['chromaKey']['soft'] - 0.1) < 1e-6")" = True ] ||
  harness_fail "a fresh key's strength and soft: $(clip_value "c['chromaKey']")"
harness_poll map '"slider-key-strength" in m["items"]' >/dev/null ||
  harness_fail "no strength slider for the key"

shots="${TAVELIN_SHOT_DIR:-$HARNESS_TMP}"
mkdir -p "$shots"
ffmpeg -loglevel error -y -f x11grab -window_id "$(harness_window)" -i "$DISPLAY" -frames:v 1 \
  "$shots/colour-tab-$(date +%s).png"

# Cinematic mode on, then off: nothing of it stays, and no blurred backdrop comes (a 16:9
# clip in a 16:9 project gets none on import).
[ "$(clip_value "'blurFill' in c")" = False ] || harness_fail "the clip came with a blurred backdrop"
press key-off
harness_poll project '"chromaKey" not in json.dumps(s)' >/dev/null || harness_fail "Off kept the key"
press insp-cinematic
harness_poll project '"cinematic" in json.dumps(s)' >/dev/null || harness_fail "cinematic did not go on"
[ "$(clip_value "(c['look']['filter'], c['mask']['shape'])")" = "('cinematic', 'person')" ] ||
  harness_fail "cinematic mode's grade and blur: $(clip_value "c.get('look'), c.get('mask')")"
press insp-cinematic
harness_poll project '"cinematic" not in json.dumps(s)' >/dev/null || harness_fail "cinematic did not go off"
[ "$(clip_value "[k for k in ('mask', 'look', 'grade', 'cinematic', 'blurFill') if k in c]")" = "[]" ] ||
  harness_fail "cinematic mode left $(clip_value "c")"
harness_stop

open_colour_tab "$media/grey.mp4"
press key-auto
want="No coloured background found at the playhead; removing green. Advanced → Colour has more choices."
harness_poll state 's["notice"] == a[0]' "" "$want" >/dev/null ||
  harness_fail "no message for a grey wall: $(harness_state notice)"
[ "$(clip_value "[c['chromaKey'][k] for k in 'rgb']")" = "[0, 200, 60]" ] ||
  harness_fail "the grey wall's key: $(clip_value "c.get('chromaKey')")"
harness_stop
echo "ok"
