#!/usr/bin/env bash
# The graphics panel in the real editor on a 9:16 project made at run time: a star's panel
# with its sections, each style button one undo step that changes the saved project, the
# front-most graphic that can't come further forward, and a whole layout lined up and played
# one piece after another. TAVELIN_SHOT_DIR, when set, keeps the screenshots.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need python3 xdotool ffmpeg

video="$HARNESS_TMP/black.mp4"
ffmpeg -loglevel error -y -f lavfi -i color=black:s=1080x1920:r=30:d=10 -c:v libx264 \
  -pix_fmt yuv420p "$video"
harness_xvfb 1600x1000x24
editor_start QT_QPA_PLATFORM=xcb -- "$video"
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 1"

clip_json() {  # ID
  harness_ask project | python3 -c 'import json, sys
p = json.load(sys.stdin)
clips = p["clips"] if isinstance(p["clips"], list) else list(p["clips"].values())
print(json.dumps(next(c for c in clips if c["id"] == sys.argv[1])))' "$1"
}
clip_count() {
  harness_ask project | python3 -c 'import json,sys; print(len(json.load(sys.stdin)["clips"]))'
}

harness_click rail-infographic
harness_click gfx-add-star
shown=(graphic-tools gfx-fill-3b9cff gfx-outline-none gfx-thinner anim-in gfx-forward
  gfx-duplicate gfx-delete)
harness_poll map 'all(i in m["items"] for i in a) and not any(i in m["items"] for i in
  ("gfx-ends-none", "gfx-square", "gfx-sequence"))' '' "${shown[@]}" >/dev/null ||
  harness_fail "the star's panel does not show its sections"
harness_shot graphics_panel_star
star="$(harness_state selection)"

# Each click one undo step, seen in the saved clip.
step() {  # ID CHECK (python over the clip c)
  local undo
  undo="$(harness_state undo)"
  harness_click "$1"
  harness_wait_expr "s['undo'] == $((undo + 1))"
  python3 - "$(clip_json "$star")" "$2" <<'PY' || harness_fail "after $1 the star is not as it should be"
import json, sys
c = json.loads(sys.argv[1])
g = c["style"]["graphic"]
t = c["transform"]
t = t if isinstance(t, dict) else {"opacity": t[4]} if len(t) > 4 else {}
assert eval(sys.argv[2]), (g, t)
PY
}
step gfx-fill-ff4d5e 'g["fill"] == "#ff4d5e"'
step gfx-outline-ffd23f 'g["stroke"] == "#ffd23f"'
thick="$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["style"]["graphic"]["thick"])' "$(clip_json "$star")")"
step gfx-thicker "abs(g['thick'] - min($thick + 1 / 360, 20 / 360)) < 1e-6"
step gfx-see-25 'abs(t["opacity"] - 0.25) < 1e-9'
harness_poll map '"gfx-see-25" in m["items"]' >/dev/null
harness_shot graphics_panel_styled

# The star is the front-most graphic: forward says so and changes nothing.
undo="$(harness_state undo)"
harness_click gfx-forward
harness_wait_state notice "It is already in front of everything it overlaps."
[ "$(harness_state undo)" = "$undo" ] || harness_fail "forward on the front-most made a step"

before="$(clip_count)"
harness_click gfx-duplicate
harness_wait_expr "s['undo'] == $((undo + 1))"
harness_expect "clips after duplicate" "$(clip_count)" "$((before + 1))"

# A layout's pieces lined up by their left edges in one step, then played one after another.
harness_click gfx-tab-templates
undo="$(harness_state undo)"
ids_before="$(harness_ask project | python3 -c 'import json,sys
p = json.load(sys.stdin)
clips = p["clips"] if isinstance(p["clips"], list) else list(p["clips"].values())
print(" ".join(c["id"] for c in clips))')"
harness_click gfx-template-flow
harness_wait_expr "s['undo'] == $((undo + 1)) and s['alsoSelected'] == 7"
harness_poll map '"gfx-align-left" in m["items"] and "gfx-sequence" in m["items"]' >/dev/null ||
  harness_fail "two or more graphics selected show no Line up"
harness_shot graphics_panel_many
# Line up is at the panel's end: scroll the panel down to it.
read -r gx gy <<<"$(harness_point_of graphic-tools 0.5 0.5)"
xdotool mousemove --window "$(harness_window)" "$gx" "$gy"
for _ in 1 2 3 4 5 6 7 8; do xdotool click 5; done
harness_poll map 'm["items"]["gfx-sequence"][3] > 0' >/dev/null ||
  harness_fail "the panel does not scroll to Line up"
harness_shot graphics_panel_line_up
harness_click gfx-align-left
harness_wait_expr "s['undo'] == $((undo + 2))"
playhead="$(harness_state playhead)"
harness_click gfx-sequence
harness_wait_expr "s['undo'] == $((undo + 3)) and s['playing']"
# The five graphics now start 0.4 s apart from the first; the paper and the label keep theirs.
harness_ask project | python3 -c '
import json, sys
p = json.load(sys.stdin)
before = set(sys.argv[1].split())
clips = p["clips"] if isinstance(p["clips"], list) else list(p["clips"].values())
flow = [c for c in clips if c["id"] not in before]
assert len(flow) == 7, len(flow)
starts = sorted(c["start"] for c in flow if isinstance((c.get("style") or {}).get("graphic"), dict))
assert len(starts) == 5, starts
gaps = [b - a for a, b in zip(starts, starts[1:])]
assert all(abs(g - 0.4) < 1e-3 for g in gaps), gaps
' "$ids_before" || harness_fail "after One after another the graphics do not start 0.4 s apart"
harness_wait_expr "not s['playing'] and abs(s['playhead'] - $playhead) < 1e-6"
harness_stop
