#!/usr/bin/env bash
# A walk of the editor's shared frames in the real program on the sample project: every rail
# button opens its drawer ("panel" names it), the Text drawer's "text-to-infographic" opens the
# Infographic drawer, whose category chips each show their own tiles, a title gets restyled by
# a card without a clip being added, the clip tool row of a selected video ends with
# "ctx-delete" and has no "Done" in a tall window, each of its tools opens its panel, and in a
# compact window the text tool's "tools-done" closes the open tool, then clears the selection.
# TAVELIN_SHOT_DIR, when set, keeps the screenshots.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
harness_need xdotool

in_map() {  # ID...: polls until the map lists every id
  harness_poll map 'all(i in m["items"] for i in a)' '' "$@" >/dev/null
}
not_in_map() {  # ID...: polls until the map lists none of them
  harness_poll map 'not any(i in m["items"] for i in a)' '' "$@" >/dev/null
}
scroll_to() {  # ID PANEL: wheels PANEL down until ID shows
  local x y
  read -r x y <<<"$(harness_point_of "$2" 0.5 0.5)"
  xdotool mousemove --window "$(harness_window)" "$x" "$y"
  for _ in $(seq 40); do
    harness_ask map | python3 -c 'import json,sys; sys.exit(json.load(sys.stdin)["items"].get(sys.argv[1], [0, 0, 0, 0])[3] < 8)' "$1" && return 0
    xdotool click 5
  done
  harness_fail "$1 does not scroll into view in $2"
}
clips() { harness_ask project | python3 -c 'import json,sys; print(len(json.load(sys.stdin)["clips"]))'; }

harness_xvfb 1600x1300x24
harness_start BREVEL_SCREEN=editor BREVEL_WINDOW=1440x1200
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 3"

# Each rail button: its drawer in "map" and its name in "panel".
while read -r button drawer panel; do
  harness_click "$button"
  harness_wait_state panel "$panel"
  in_map "$drawer" || harness_fail "$button does not show $drawer"
done <<'ROWS'
rail-media media-drawer Media
rail-audio audio-drawer Audio
rail-stickers stickers-drawer Stickers
rail-captions captions-drawer Captions
rail-text text-drawer Text
rail-infographic infographic-drawer Infographic
rail-transcript transcript-drawer Transcript
ROWS

# The Text drawer: its cards, then its way over to the Infographic drawer.
harness_click rail-text
harness_wait_state panel Text
in_map add-title text-templates template-0 template-17 titles-more text-to-infographic ||
  harness_fail "the Text drawer lacks its button, cards or links"
not_in_map template-18 || harness_fail "Simple mode shows more than eighteen cards at first"
scroll_to text-to-infographic text-drawer
harness_click text-to-infographic
harness_wait_state panel Infographic
in_map gfx-search gfx-tab-shapes gfx-add-box || harness_fail "the Infographic drawer is not whole"
# Each category chip shows its own tiles in place of the shapes.
# The list comes on its own descriptor: the steps inside read the standard input.
while read -r tab tile <&3; do
  harness_click "gfx-tab-$tab"
  harness_poll map '(a[0] in m["items"] and "gfx-add-box" not in m["items"])' '' "$tile" \
    >/dev/null || harness_fail "gfx-tab-$tab does not show $tile"
  harness_shot "infographic_$tab"
done 3<<'TABS'
lines gfx-add-curve
callouts gfx-add-hcircle
numbers gfx-add-money
TABS
harness_click gfx-tab-shapes

# "add-title" adds one title; a card then restyles it and adds nothing.
harness_click rail-text
harness_wait_state panel Text
before="$(clips)"
undo="$(harness_state undo)"
harness_click add-title
harness_wait_expr "s['undo'] == $((undo + 1))"
[ "$(clips)" = $((before + 1)) ] || harness_fail "add-title did not add one clip"
title="$(harness_state selection)"
in_map text-tool || harness_fail "the title's text tool does not show"
harness_click template-2
harness_wait_expr "s['undo'] == $((undo + 2))"
[ "$(clips)" = $((before + 1)) ] || harness_fail "a card click with a title selected added a clip"
harness_expect "the restyled title stays selected" "$(harness_state selection)" "$title"
harness_shot text_drawer_title
scroll_to titles-more text-drawer
harness_click titles-more
in_map template-52 || harness_fail "\"More…\" does not show all 53 cards"
harness_shot text_drawer_more

# A video selected in a tall window: the row ends with "ctx-delete" and has no "Done".
read -r first _ <<<"$(harness_get "$(harness_ask state)" mainClips |
  python3 -c 'import json,sys; print(*json.load(sys.stdin))')"
harness_click "clip-$first"
harness_wait_state selection "$first"
harness_poll map '("ctx-delete" in m["items"] and "tools-done" not in m["items"] and
  max(v[0] for k, v in m["items"].items() if k.startswith("ctx-")) == m["items"]["ctx-delete"][0])' \
  >/dev/null || harness_fail "the tool row does not end with ctx-delete, or has a Done"
# Every tool of the row, the further ones behind "More", opens its own panel for the video.
harness_click ctx-more
in_map ctx-look ctx-beats || harness_fail "\"More\" does not show the further tools"
while read -r button tool <&3; do
  harness_click "$button"
  harness_wait_state tool "$tool"
  in_map tool-panel || harness_fail "$button opens no tool panel"
  harness_shot "tool_$tool"
done 3<<'TOOLS'
ctx-framing Framing
ctx-zoom Zoom
ctx-speed Speed
ctx-volume Volume
ctx-look Look
ctx-effect Effect
ctx-cinematic Cinematic
ctx-transition Transition
ctx-animate Animate
ctx-mask Mask
ctx-beats Beats
TOOLS
harness_expect "the tools keep the video selected" "$(harness_state selection)" "$first"
harness_stop

# A compact window: the title's text tool carries "tools-done"; with a tool open it closes the
# tool, with none it clears the selection.
harness_start BREVEL_SCREEN=editor BREVEL_WINDOW=1440x900
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 3"
read -r first _ <<<"$(harness_get "$(harness_ask state)" mainClips |
  python3 -c 'import json,sys; print(*json.load(sys.stdin))')"
harness_click "clip-$first"
harness_wait_state selection "$first"
harness_click ctx-volume
harness_wait_state tool Volume
in_map tool-panel tools-done || harness_fail "the open tool has no Done under it"
harness_click tools-done
harness_wait_state tool null
harness_expect "Done with a tool open keeps the clip" "$(harness_state selection)" "$first"
harness_click rail-text
harness_wait_state panel Text
harness_click add-title
in_map text-tool tools-done || harness_fail "the compact text tool has no Done"
harness_click tools-done
harness_wait_state selection null
harness_stop
