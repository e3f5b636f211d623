#!/usr/bin/env bash
# The Cinematic panel in the real editor, in Simple mode, on a clip made by ffmpeg: "Turn on"
# puts the whole film look on (background blur, film colour, glow, grain, bars), a film look
# chip goes on and off again, the longer part after "More…" stores the shutter, the bars'
# shape and their place, a log profile's chip clicked twice leaves no log profile in the
# stored project, and "On" takes everything off. TAVELIN_SHOT_DIR, when set, keeps the
# screenshot of the longer panel.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
source "$(dirname "$0")/panel_scroll.sh"
harness_need xdotool ffmpeg

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=640x360:rate=25:duration=4" \
  -pix_fmt yuv420p "$media/bars.mp4"

# Tall enough for the whole longer panel.
harness_xvfb 1600x1500x24
shots="${TAVELIN_SHOT_DIR:-$HARNESS_TMP}"
mkdir -p "$shots"

# The one clip's saved settings: python over its open keys `c`, printed.
clip_value() {
  harness_ask project | python3 -c "
import json, sys
p = json.load(sys.stdin)
cs = p['clips'] if isinstance(p['clips'], dict) else {x['id']: x for x in p['clips']}
c = next(iter(cs.values()))
print($1)"
}
undo_is() { harness_wait_state undo "$1"; }

editor_start QT_QPA_PLATFORM=xcb BREVEL_GPU=0 BREVEL_WINDOW=1500x1400 -- "$media/bars.mp4"
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 1"
clip="$(harness_get "$(harness_ask state)" mainClips.0)"
harness_click "clip-$clip"
harness_wait_state selection "$clip"
harness_click ctx-more
harness_click ctx-cinematic
harness_wait_state tool Cinematic
harness_poll map 'all(k in m["items"] for k in ["cinematic-on", "cinematic-blur-off", "cinematic-colour", "cinematic-look-classic-bw", "tool-more"])' >/dev/null ||
  harness_fail "the Cinematic panel lacks a control: $(harness_ask map)"
harness_poll map '"cinematic-shutter-360" not in m["items"]' >/dev/null ||
  harness_fail "the compact panel shows the longer part"
undo0="$(harness_state undo)"

in_tool cinematic-on
undo_is $((undo0 + 1))
[ "$(clip_value "(c.get('cinematic'), c['look']['filter'], c['mask']['shape'], c['mask']['effect'], c['mask']['invert'])")" = "(True, 'cinematic', 'person', 'blur', True)" ] ||
  harness_fail "Turn on: $(clip_value "c")"
[ "$(clip_value "c['grade']['glow'] > 0 and c['grade']['grain'] > 0 and c['look']['adjust']['bars'] > 0")" = True ] ||
  harness_fail "Turn on left a part off: $(clip_value "c")"
[ "$(clip_value "'blurFill' in c")" = False ] || harness_fail "Turn on added a blurred backdrop"

in_tool cinematic-look-classic-bw
undo_is $((undo0 + 2))
[ "$(clip_value "c['look']['adjust'].get('filmLook')")" = classic-bw ] ||
  harness_fail "the film look: $(clip_value "c['look']")"
in_tool cinematic-look-classic-bw
undo_is $((undo0 + 3))
[ "$(clip_value "c['look']['adjust'].get('filmLook')")" = None ] ||
  harness_fail "the chosen film look's chip kept it: $(clip_value "c['look']")"

in_tool tool-more
harness_poll map 'all(k in m["items"] for k in ["cinematic-strength-80", "cinematic-halation", "cinematic-ratio-43", "cinematic-reframe-up", "cinematic-motion-blur", "cinematic-shutter-360", "cinematic-log-auto"])' >/dev/null ||
  harness_fail "More… shows no longer part: $(harness_ask map)"
ffmpeg -loglevel error -y -f x11grab -window_id "$(harness_window)" -i "$DISPLAY" -frames:v 1 \
  "$shots/cinematic-panel-$(date +%s).png"
in_tool cinematic-shutter-360
undo_is $((undo0 + 4))
in_tool cinematic-ratio-43
undo_is $((undo0 + 5))
in_tool cinematic-reframe-up
undo_is $((undo0 + 6))
[ "$(clip_value "(float(c['shutterAngle']), c['look']['adjust']['barsRatio'], round(c['look']['adjust']['barsYOffset'], 4))")" = "(360.0, 'academy43', -0.4)" ] ||
  harness_fail "the longer part's chips: $(clip_value "(c.get('shutterAngle'), c['look'])")"

# A log profile's chip puts it on; the same chip again takes it off, and the stored project
# keeps no log profile.
stored="$HARNESS_DATA/$(harness_get "$(harness_ask project)" id).json"
stored_has_log() {
  python3 - "$stored" "$1" <<'PY'
import json, sys
try:
    p = json.load(open(sys.argv[1]))
except (OSError, ValueError):
    sys.exit(1)
clips = p["clips"] if isinstance(p["clips"], dict) else {c["id"]: c for c in p["clips"]}
has = any(c.get("look", {}).get("adjust", {}).get("logProfile") is not None
          for c in clips.values())
sys.exit(0 if has == (sys.argv[2] == "yes") else 1)
PY
}
in_tool cinematic-log-sony-slog3
undo_is $((undo0 + 7))
[ "$(clip_value "c['look']['adjust'].get('logProfile')")" != None ] ||
  harness_fail "the log chip set no profile: $(clip_value "c['look']")"
harness_until stored_has_log yes || harness_fail "the stored project has no log profile"
in_tool cinematic-log-sony-slog3
undo_is $((undo0 + 8))
[ "$(clip_value "c['look']['adjust'].get('logProfile')")" = None ] ||
  harness_fail "the chosen log chip kept its profile: $(clip_value "c['look']")"
harness_until stored_has_log no || harness_fail "the stored project keeps the log profile"

# "On" takes the whole look off again; what the longer part set stays.
in_tool cinematic-on
undo_is $((undo0 + 9))
[ "$(clip_value "[k for k in ('cinematic', 'mask', 'blurFill') if k in c]")" = "[]" ] ||
  harness_fail "Turn off left $(clip_value "c")"
harness_stop
echo "ok"
