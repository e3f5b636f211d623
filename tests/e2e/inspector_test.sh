#!/usr/bin/env bash
# The inspector of the sample project in Advanced mode with a real pointer: which tabs each
# clip offers, the Video tab's rows in order, four sliders dragged at computed points (the
# saved clip takes the value under the pointer, one undo step a drag), Fill, a Transition in
# chip and a keyframe diamond clicked, a lone In mark that the export dialog offers as a range
# and alt+x clears, and no inspector in Simple mode. TAVELIN_SHOT_DIR, when set, keeps the
# screenshots of the Video tab.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/panel_scroll.sh"
harness_need xdotool ffmpeg

harness_xvfb 1600x1300x24
harness_start QT_QPA_PLATFORM=xcb BREVEL_SCREEN=editor BREVEL_MODE=advanced BREVEL_WINDOW=1440x1200
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 3 and s['playhead'] == 12.0"
wid="$(harness_window)"

# ids: python over the map `m`, printed.
has_tab() { ids "any(k.startswith('tab-') for k in m['items'])"; }

# Nothing selected: the panel and its scrollbar, no tabs.
[ "$(ids "'inspector' in m['items'] and 'inspector-scrollbar' in m['items']")" = True ] ||
  harness_fail "no inspector with its scrollbar"
[ "$(has_tab)" = False ] || harness_fail "tabs with nothing selected"

# A lone In at 12 s: the export dialog offers In to Out, alt+x clears it with a notice.
harness_press 700 300 i
harness_press 700 300 ctrl+e
harness_wait_expr "s['export'] is not None"
harness_poll map '"range-in-out" in m["items"]' >/dev/null ||
  harness_fail "the export dialog offers no In to Out range for a lone In"
harness_press 700 300 Escape
harness_wait_expr "s['export'] is None"
harness_press 700 300 alt+x
harness_wait_expr "s['notice'] == 'In and out points cleared'"
undo0="$(harness_state undo)"

clip_of() {  # python over the project's clips `c` that gives one id
  harness_ask project | python3 -c "
import json, sys
p = json.load(sys.stdin)
c = p['clips'] if isinstance(p['clips'], dict) else {x['id']: x for x in p['clips']}
print($1)"
}
second="$(harness_get "$(harness_ask state)" mainClips.1)"
music="$(clip_of "next(k for k, v in c.items() if v.get('assetId') == 'music')")"
caption="$(clip_of "min((v['start'], k) for k, v in c.items() if v['type'] == 'caption')[1]")"

harness_click "clip-$music"
harness_wait_state selection "$music"
harness_poll map '"tab-speed" in m["items"]' >/dev/null || harness_fail "no tabs for the music"
[ "$(ids "sorted(k for k in m['items'] if k.startswith('tab-'))")" = "['tab-audio', 'tab-speed']" ] ||
  harness_fail "the music's tabs: $(ids "[k for k in m['items'] if k.startswith('tab-')]")"

harness_click "clip-$caption"
harness_wait_state selection "$caption"
harness_poll map '"slider-text-y" in m["items"]' >/dev/null || harness_fail "no height row for a caption"
[ "$(has_tab)" = False ] || harness_fail "a caption shows tabs"

harness_click "clip-$second"
harness_wait_state selection "$second"
harness_poll map '"slider-zoom" in m["items"]' >/dev/null || harness_fail "no Video tab rows"
[ "$(ids "sorted(k for k in m['items'] if k.startswith('tab-'))")" = \
  "['tab-audio', 'tab-colour', 'tab-speed', 'tab-video']" ] || harness_fail "the video's tabs"
# In order down the column, by their whole boxes: the lower ones lie past the panel's end.
order="insp-fit slider-x slider-y slider-zoom slider-rotation slider-opacity keyframe-toggle \
animate-none insp-transition-none slider-crop-left slider-crop-right slider-crop-top \
slider-crop-bottom key-graph"
[ "$(ids "all(m['items'][a][5] < m['items'][b][5] for a, b in zip('$order'.split(), '$order'.split()[1:]))")" = True ] ||
  harness_fail "the Video tab's rows are out of order"
[ "$(ids "m['items']['insp-fill'][5] == m['items']['insp-fit'][5]")" = True ] ||
  harness_fail "Fit and Fill are not side by side"

# A press at fraction F0 of the track, moves to F1 and F2, the release there; the saved clip's
# value is the range's at the last point.
drag() {  # ID F0 F1 F2
  local id="$1" p
  shift
  local points=()
  for f in "$@"; do
    read -r x y <<<"$(harness_point_of "$id" "$f" 0.5)"
    points+=("$x $y")
  done
  # shellcheck disable=SC2086
  xdotool mousemove --window "$wid" --sync ${points[0]} mousedown 1
  for p in "${points[@]:1}"; do
    # shellcheck disable=SC2086
    xdotool mousemove --window "$wid" --sync $p
  done
  # The view has taken the last move before the button goes up.
  # shellcheck disable=SC2086
  harness_poll map 'all(abs(m["mouse"][i] * m["scale"] - float(a[i])) < 1 for i in (0, 1))' \
    'm["mouse"]' ${points[-1]} >/dev/null || harness_fail "the pointer never reached ${points[-1]}"
  xdotool mouseup 1
  echo "${points[-1]%% *}"
}
value() {  # FIELD.KEY
  clip_of "c['$second']['${1%%.*}']['${1##*.}']"
}
check() {  # ID X FIELD LOW HIGH SNAP
  python3 - "$(harness_ask map)" "$1" "$2" "$(value "$3")" "$4" "$5" "$6" <<'PY' || harness_fail "$1: the clip's $3 is not what the pointer asked"
import json, sys
m = json.loads(sys.argv[1])
box, k = m["items"][sys.argv[2]], m["scale"]
x, got, low, high = float(sys.argv[3]) / k, float(sys.argv[4]), float(sys.argv[5]), float(sys.argv[6])
f = min(max((x - box[0]) / box[2], 0.0), 1.0)
want = low + f * (high - low)
if sys.argv[7] == "turn":
    q = round(want / 90) * 90
    want = q if abs(want - q) < 3 else round(want)
    assert abs(got - want) <= 1, (got, want)
else:
    # Within a pixel of the pointer.
    assert abs(got - want) <= (high - low) / box[2] * 1.5 + 1e-6, (got, want, f)
PY
}
steps=0
for entry in "slider-zoom transform.scale 0.25 4 -" "slider-rotation transform.rotation -180 180 turn" \
  "slider-opacity transform.opacity 0 1 -" "slider-crop-left crop.left 0 0.45 -"; do
  read -r id field low high snap <<<"$entry"
  reveal "$id"
  x="$(drag "$id" 0.2 0.45 0.6)"
  steps=$((steps + 1))
  harness_wait_expr "s['undo'] == $undo0 + $steps"
  check "$id" "$x" "$field" "$low" "$high" "$snap"
done

# Fill, a Transition in chip and a keyframe diamond through the pointer, one step each.
press() {  # ID
  reveal "$1"
  harness_click "$1"
  steps=$((steps + 1))
  harness_wait_expr "s['undo'] == $undo0 + $steps"
}
press insp-fill
[ "$(clip_of "c['$second'].get('fillsFrame') is True and c['$second']['transform']['scale'] > 1.01")" = True ] ||
  harness_fail "Fill did not make the clip cover the frame: $(clip_of "c['$second']['transform']")"
press insp-transition-slide
[ "$(clip_of "c['$second'].get('transitionIn')")" = "{'kind': 'slide', 'duration': 0.5}" ] ||
  harness_fail "the slide chip stored $(clip_of "c['$second'].get('transitionIn')")"
press insp-transition-len-1
[ "$(clip_of "c['$second']['transitionIn']['duration']")" = 1.0 ] || harness_fail "the length chip"
press key-scale
[ "$(clip_of "len(c['$second'].get('keyframes', {}).get('scale', []))")" = 1 ] ||
  harness_fail "the Size diamond set no keyframe: $(clip_of "c['$second'].get('keyframes')")"
# A second Size keyframe through the key graph gives its curve and points something to show.
reveal key-graph
read -r gx gy <<<"$(harness_point_of key-graph 0.8 0.3)"
xdotool mousemove --window "$wid" --sync "$gx" "$gy" click 1
steps=$((steps + 1))
harness_wait_expr "s['undo'] == $undo0 + $steps"

# The Video tab of a clip with keyframes, for the eye: the Animate chips and the diamonds,
# then the key graph's curve.
shots="${TAVELIN_SHOT_DIR:-$HARNESS_TMP}"
mkdir -p "$shots"
reveal key-scale
ffmpeg -loglevel error -y -f x11grab -window_id "$wid" -i "$DISPLAY" -frames:v 1 \
  "$shots/inspector-animate-$(date +%s).png"
reveal key-graph
ffmpeg -loglevel error -y -f x11grab -window_id "$wid" -i "$DISPLAY" -frames:v 1 \
  "$shots/inspector-graph-$(date +%s).png"

# Simple mode has no inspector.
harness_click mode-simple
harness_wait_state mode Simple
harness_poll map '"inspector" not in m["items"]' >/dev/null || harness_fail "an inspector in Simple mode"
harness_stop
echo "ok"
