#!/usr/bin/env bash
# The Filters panel in the real editor, in Simple mode, on clips made by ffmpeg: the tiles
# fill with the clip's own frame (the B&W tile grey, the None tile in colour), "filter-warm"
# sets the filter, "lut" answered by the test portal with a .cube file sets the LUT and
# "lut-remove" takes it off, "Save this look" lists the new look as a chip; "green-screen" on
# a blue wall keys the wall out with a fresh key and on the keyed clip takes the key off.
# TAVELIN_SHOT_DIR, when set, keeps the screenshots of the panel.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
source "$(dirname "$0")/panel_scroll.sh"
harness_need xdotool ffmpeg dbus-send

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=640x360:rate=25:duration=4" \
  -pix_fmt yuv420p "$media/bars.mp4"
ffmpeg -loglevel error -y -f lavfi -i "color=c=0x1e90ff:s=320x180:r=25:d=3" \
  -pix_fmt yuv420p "$media/blue.mp4"
# A 2×2×2 LUT that swaps red and blue.
python3 - "$media/Swap.cube" <<'PY'
import sys
rows = ["LUT_3D_SIZE 2"]
for b in (0, 1):
    for g in (0, 1):
        for r in (0, 1):
            rows.append(f"{b} {g} {r}")
open(sys.argv[1], "w").write("\n".join(rows) + "\n")
PY
harness_fake_portal FAKE_PORTAL_OPEN="$media/Swap.cube" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"

harness_xvfb 1600x1000x24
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

# Opens the file in Simple mode, selects its clip and opens the Filters tool.
open_filters() {  # FILE
  editor_start QT_QPA_PLATFORM=xcb BREVEL_GPU=0 -- "$1"
  harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 1"
  local clip
  clip="$(harness_get "$(harness_ask state)" mainClips.0)"
  harness_click "clip-$clip"
  harness_wait_state selection "$clip"
  harness_click ctx-more
  harness_click ctx-look
  harness_wait_state tool Look
  harness_poll map 'all(k in m["items"] for k in ["filter-none", "filter-warm", "look-str-50%", "green-screen", "lut", "look-save"])' >/dev/null ||
    harness_fail "the Filters panel lacks a control: $(harness_ask map)"
}

# How far the square of a tile is from grey, on a grab of the window: the mean of the
# largest channel difference over its middle, 0 for a plain or a grey picture; and the
# spread of its brightness, 0 for a plain square.
tile_colour() {  # ID
  local grab="$HARNESS_TMP/grab.rgb" box
  box="$(harness_ask map | python3 -c '
import json, sys
m = json.load(sys.stdin); b = m["items"][sys.argv[1]]; k = m["scale"]
# The 52 px square sits centred at the top of the 60 px tile; its middle 36 px.
print(int((b[0] + 12) * k), int((b[1] + 8) * k), int(36 * k))' "$1")"
  read -r x y side <<<"$box"
  ffmpeg -loglevel error -y -f x11grab -window_id "$(harness_window)" -i "$DISPLAY" \
    -frames:v 1 -vf "crop=$side:$side:$x:$y" -f rawvideo -pix_fmt rgb24 "$grab"
  python3 - "$grab" <<'PY'
import sys
d = open(sys.argv[1], "rb").read()
px = [d[i:i + 3] for i in range(0, len(d) - 2, 3)]
chroma = sum(max(p) - min(p) for p in px) / len(px)
lum = [sum(p) / 3 for p in px]
mean = sum(lum) / len(lum)
spread = (sum((v - mean) ** 2 for v in lum) / len(lum)) ** 0.5
print(f"{chroma:.1f} {spread:.1f}")
PY
}

open_filters "$media/bars.mp4"
# The previews come from a background job: wait until the None tile shows the coloured frame.
none_pictured() {
  read -r none_chroma none_spread <<<"$(tile_colour filter-none)"
  python3 -c "import sys; sys.exit(not (float(sys.argv[1]) > 40 and float(sys.argv[2]) > 20))" \
    "$none_chroma" "$none_spread"
}
harness_until none_pictured ||
  harness_fail "the None tile shows no picture of the clip (colour $none_chroma, spread $none_spread)"
read -r bw_chroma bw_spread <<<"$(tile_colour filter-bw)"
python3 -c "import sys; sys.exit(not (float(sys.argv[1]) < 12 and float(sys.argv[2]) > 20))" \
  "$bw_chroma" "$bw_spread" ||
  harness_fail "the B&W tile is not the frame in grey (colour $bw_chroma, spread $bw_spread)"

in_tool filter-warm
harness_poll project '"warm" in json.dumps(s)' >/dev/null || harness_fail "filter-warm set nothing"
[ "$(clip_value "(c['look']['filter'], c['look']['strength'])")" = "('warm', 1.0)" ] ||
  harness_fail "the clip's look after filter-warm: $(clip_value "c.get('look')")"
ffmpeg -loglevel error -y -f x11grab -window_id "$(harness_window)" -i "$DISPLAY" -frames:v 1 \
  "$shots/filters-panel-$(date +%s).png"

# The LUT through the file chooser, and off again.
in_tool lut
lut_set() { [ "$(clip_value "'lut' in c")" = True ]; }
harness_until lut_set || harness_fail "the chosen LUT was not set: $(clip_value "c")"
[ "$(clip_value "c['lut']")" = "$media/Swap.cube" ] || harness_fail "the LUT: $(clip_value "c.get('lut')")"
grep -q "^OpenFile" "$HARNESS_TMP/portal.log" || harness_fail "the chooser was not asked for a LUT: $(cat "$HARNESS_TMP/portal.log")"
harness_poll map '"lut-remove" in m["items"]' >/dev/null || harness_fail "no lut-remove with a LUT on"
# The panel scrolls above its Done: wheel it until the button shows.
read -r px py <<<"$(harness_point_of tool-panel 0.5 0.5)"
xdotool mousemove --window "$(harness_window)" "$px" "$py"
for _ in $(seq 30); do
  harness_ask map | python3 -c 'import json,sys; sys.exit(json.load(sys.stdin)["items"]["lut-remove"][3] < 8)' && break
  xdotool click 5
done
in_tool lut-remove
harness_poll project '"lut" not in json.dumps(s)' >/dev/null || harness_fail "lut-remove left the LUT"

# Save this look, then its chip in the panel.
in_tool look-save
harness_until test -f "$HARNESS_HOME/Add-ons/looks/My look 1.json" || harness_fail "no saved look file"
harness_poll map '"saved-look-my-look-1" in m["items"]' >/dev/null ||
  harness_fail "the saved look is not listed in the panel"
harness_stop

open_filters "$media/blue.mp4"
in_tool green-screen
harness_poll project '"chromaKey" in json.dumps(s)' >/dev/null || harness_fail "green-screen stored no key"
[ "$(clip_value "all(abs(c['chromaKey'][k] - v) <= 8 for k, v in zip('rgb', (30, 144, 255)))")" = True ] ||
  harness_fail "the blue wall's key: $(clip_value "c['chromaKey']")"
[ "$(clip_value "abs(c['chromaKey']['strength'] - 0.5) < 1e-6 and abs(c['chromaKey']['soft'] - 0.4) < 1e-6")" = True ] ||
  harness_fail "a fresh key's strength and soft: $(clip_value "c['chromaKey']")"
harness_poll map '"green-screen" in m["items"]' >/dev/null
in_tool green-screen
harness_poll project '"chromaKey" not in json.dumps(s)' >/dev/null || harness_fail "green-screen kept the key"
harness_stop
echo "ok"
