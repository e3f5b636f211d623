#!/usr/bin/env bash
# The Infographic drawer in the real editor on a 9:16 project made at run time: its chips,
# tiles and layout cards, a tile clicked and one dragged onto the preview (and one let go on
# the letterbox), the next badge numbered and nudged, and a whole layout added as separate
# pieces that one undo takes back. TAVELIN_SHOT_DIR, when set, keeps the screenshots.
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
wid="$(harness_window)"

harness_click rail-infographic
tiles=(gfx-add-box gfx-add-rbox gfx-add-circle gfx-add-pill gfx-add-triangle gfx-add-diamond
  gfx-add-star gfx-add-badge)
chips=(gfx-tab-shapes gfx-tab-lines gfx-tab-callouts gfx-tab-numbers gfx-tab-templates)
harness_poll map '("infographic-drawer" in m["items"] and all(i in m["items"] for i in a) and
  sum(k.startswith("gfx-add-") for k in m["items"]) == 8)' '' "${tiles[@]}" "${chips[@]}" \
  >/dev/null || harness_fail "the drawer does not show its chips and the eight shape tiles"
harness_shot infographic_shapes

cards='[k for k in m["items"] if k.startswith("gfx-template-")]'
harness_click gfx-tab-templates
harness_poll map "len($cards) == 7 and 'gfx-template-one-to-four' in m['items']" >/dev/null ||
  harness_fail "the Templates tab does not show the seven layout cards"
# A card is a column: its picture, 128 px high on a tall project, then the label (the cards
# further down are cut off by the drawer's scrolling, so the tallest one is measured).
got="$(harness_poll map "140 < max(m['items'][k][3] for k in $cards) < 150" \
  "[m['items'][k][3] for k in $cards]")" || harness_fail "the layout cards are not tall: $got"
harness_shot infographic_templates
# Leaving the drawer for another and coming back keeps the tab.
harness_click rail-media
harness_poll map '"infographic-drawer" not in m["items"]' >/dev/null ||
  harness_fail "the Media drawer does not take the drawer's place"
harness_click rail-infographic
harness_poll map "len($cards) == 7" >/dev/null || harness_fail "the drawer forgot its tab"

# The playhead to 2 s, one frame at a time.
keys=()
for _ in $(seq 60); do keys+=(Right); done
harness_keys "${keys[@]}"
harness_wait_state playhead 2.0

harness_click gfx-tab-shapes
undo="$(harness_state undo)"
harness_click gfx-add-star
harness_wait_expr "s['undo'] == $((undo + 1))"
clip_json() {  # ID
  harness_ask project | python3 -c 'import json, sys
p = json.load(sys.stdin)
clips = p["clips"] if isinstance(p["clips"], list) else list(p["clips"].values())
print(json.dumps(next(c for c in clips if c["id"] == sys.argv[1])))' "$1"
}
star="$(harness_state selection)"
python3 - "$(clip_json "$star")" <<'PY' || harness_fail "the star is not at the playhead for 3 s"
import json, sys
c = json.loads(sys.argv[1])
assert abs(c["start"] - 2.0) < 1e-9 and abs(c["duration"] - 3.0) < 1e-9, c
assert c["style"]["graphic"]["kind"] == "star", c["style"]
assert c["style"]["graphic"]["fill"] == "#14b8a6", c["style"]
PY

harness_click gfx-add-badge
harness_wait_expr "s['undo'] == $((undo + 2))"
first="$(harness_state selection)"
harness_click gfx-add-badge
harness_wait_expr "s['undo'] == $((undo + 3))"
second="$(harness_state selection)"
python3 - "$(clip_json "$first")" "$(clip_json "$second")" "$(harness_ask project)" <<'PY' ||
import json, sys
a, b, p = (json.loads(x) for x in sys.argv[1:])
assert a["text"] == "1" and b["text"] == "2", (a["text"], b["text"])
t = b["transform"]
t = t if isinstance(t, list) else [t["x"], t["y"]]
assert abs(t[0] - 0.53) < 1e-6 and abs(t[1] - 0.516875) < 1e-6, t
assert p["tracks"][0]["id"] == b["trackId"], "the second badge is not on the front track"
PY
  harness_fail "the second badge is not numbered 2, nudged, on a new front track"

# A tile dragged onto the preview lands where it was let go.
drag_to() {  # FX FY (fractions of the "preview" box; outside 0..1 is off the frame)
  local px py tx ty
  read -r px py <<<"$(harness_point_of gfx-add-circle 0.5 0.3)"
  read -r tx ty <<<"$(harness_point_of preview "$1" "$2")"
  xdotool mousemove --window "$wid" --sync "$px" "$py" mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$wid" --sync $((px + (tx - px) * step / 8)) \
      $((py + (ty - py) * step / 8))
  done
  xdotool mouseup 1
  harness_press "$tx" "$((ty + 1))"
}
undo="$(harness_state undo)"
drag_to 0.30 0.60
harness_wait_expr "s['undo'] == $((undo + 1))"
python3 - "$(clip_json "$(harness_state selection)")" <<'PY' || harness_fail "the dropped circle"
import json, sys
c = json.loads(sys.argv[1])
t = c["transform"]
t = t if isinstance(t, list) else [t["x"], t["y"]]
assert c["style"]["graphic"]["kind"] == "ellipse", c["style"]
assert abs(t[0] - 0.30) <= 0.01 and abs(t[1] - 0.60) <= 0.01, t
PY
drag_to -0.3 0.5
[ "$(harness_state undo)" = $((undo + 1)) ] || harness_fail "a drop off the frame added a graphic"

# A whole layout as separate pieces that all end 8 s after the playhead, taken back by one undo.
harness_click gfx-tab-templates
undo="$(harness_state undo)"
before="$(harness_ask project | python3 -c 'import json,sys; print(len(json.load(sys.stdin)["clips"]))')"
harness_click gfx-template-flow
harness_wait_expr "s['undo'] == $((undo + 1)) and s['alsoSelected'] == 7"
harness_expect "the notice" "$(harness_state notice)" \
  'Added "Flow: A → B → C": 7 pieces you can change one by one. They come in one after another.'
python3 - "$(harness_ask project)" "$before" "$(harness_state playhead)" <<'PY' ||
import json, sys
p, before, t = json.loads(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
clips = p["clips"] if isinstance(p["clips"], list) else list(p["clips"].values())
assert len(clips) == before + 7, len(clips)
end = round((t + 8) * 30) / 30
pieces = [c for c in clips if c.get("type") == "text" and abs(c["start"] + c["duration"] - end) < 1e-6]
assert len(pieces) >= 7, [(c["start"], c["duration"]) for c in clips]
PY
  harness_fail "the flow's pieces do not all end 8 s after the playhead"
harness_shot infographic_flow
harness_keys ctrl+z
harness_wait_expr "s['undo'] == $undo"
after="$(harness_ask project | python3 -c 'import json,sys; print(len(json.load(sys.stdin)["clips"]))')"
harness_expect "clips after one undo" "$after" "$before"

# The search: the matching tiles, then the matching layouts, without the chips; nothing found
# is said.
harness_click gfx-search
xdotool type --delay 20 " step NUMBER"
harness_poll map '("gfx-add-badge" in m["items"] and "gfx-template-steps" in m["items"] and
  "gfx-add-box" not in m["items"] and "gfx-tab-shapes" not in m["items"])' >/dev/null ||
  harness_fail "\"step number\" does not find the number badge and the numbered steps"
xdotool type --delay 20 "zzz"
harness_poll map '"gfx-nothing" in m["items"] and "gfx-add-badge" not in m["items"]' >/dev/null ||
  harness_fail "a search that finds nothing does not say so"
harness_shot infographic_nothing_found
harness_stop
