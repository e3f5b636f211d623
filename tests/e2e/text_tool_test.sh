#!/usr/bin/env bash
# The text tool in the real editor on the sample project: a caption's rows and "More…", a
# restyle of every caption as one undo step, a title added from the start-up menu and typed
# into with two bursts undone one by one, the letters notice, the Text drawer's cards in both
# modes, a card restyling the selected title and another adding one. TAVELIN_SHOT_DIR, when
# set, keeps the screenshots.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
source "$(dirname "$0")/panel_scroll.sh"
harness_need xdotool ffmpeg
shots="${TAVELIN_SHOT_DIR:-$HARNESS_TMP}"
mkdir -p "$shots"
shot() {  # NAME
  ffmpeg -loglevel error -y -f x11grab -i "$DISPLAY" -frames:v 1 "$shots/$1.png"
}
# The text tool scrolls inside the stage's area under the frame.
reveal() {  # ID
  scroll_into_view "$1" text-tool text-tool "the text tool"
}
has_item() { harness_ask map | python3 -c 'import json,sys; sys.exit(sys.argv[1] not in json.load(sys.stdin)["items"])' "$1"; }
expect_items() {  # WHAT ID... (a leading ! wants the id absent)
  local what="$1" id
  shift
  for id in "$@"; do
    if [ "${id#!}" != "$id" ]; then
      ! has_item "${id#!}" || harness_fail "$what: \"${id#!}\" is shown"
    else
      harness_poll map '"'"$id"'" in m["items"]' >/dev/null || harness_fail "$what: no \"$id\""
    fi
  done
}
# The clips of a type, by start, as JSON: TYPE
clips_of_type() {
  harness_ask project | python3 -c '
import json, sys
c = json.load(sys.stdin)["clips"]
c = c if isinstance(c, list) else list(c.values())
print(json.dumps(sorted([x for x in c if x.get("type") == sys.argv[1]], key=lambda x: x["start"])))' "$1"
}

harness_xvfb 1920x1500x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x1400 BREVEL_SCREEN=editor --
harness_wait_state screen Editor

# A caption: the short rows, then "More…" without the title-only extras.
caption="$(clips_of_type caption | python3 -c 'import json,sys; print(json.load(sys.stdin)[0]["id"])')"
harness_click "clip-$caption"
harness_wait_state selection "$caption"
expect_items "a caption's panel" text-bigger text-smaller font-inter-black colour-ffffff \
  text-pos-top text-more '!text-box'
undo="$(harness_state undo)"
reveal text-bigger
harness_click text-bigger
harness_wait_state undo $((undo + 1))
clips_of_type caption | python3 -c '
import json, struct, sys
caps = json.load(sys.stdin)
want = struct.unpack("f", struct.pack("f", struct.unpack("f", struct.pack("f", 0.044))[0] * struct.unpack("f", struct.pack("f", 1.15))[0]))[0]
assert len(caps) == 7, len(caps)
for c in caps:
    s = c["style"]
    assert abs(s["size"] - want) < 1e-9 and s["uppercase"] is True, s
' || harness_fail "\"text-bigger\" did not restyle every caption"
reveal text-more
harness_click text-more
expect_items "a caption's full rows" text-box text-caps anim-in anim-out '!text-motion'
shot text_tool_caption_more
harness_stop

# A title from the start-up menu: the keys are in its field at once.
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x1400 BREVEL_SCREEN=editor BREVEL_MENU=title --
harness_wait_state screen Editor
harness_poll state 's["selection"] is not None' >/dev/null || harness_fail "no title was added"
title="$(harness_state selection)"
undo="$(harness_state undo)"
text_of() {
  clips_of_type text | python3 -c '
import json, sys
print(*[c["text"] for c in json.load(sys.stdin) if c["id"] == sys.argv[1]])' "$title"
}
wait_text() {  # WANT
  local i
  for i in $(seq 100); do
    [ "$(text_of)" = "$1" ] && return 0
    sleep 0.1
  done
  harness_fail "the title says \"$(text_of)\", not \"$1\""
}
expect_items "the title's panel" text-words text-tool text-more
# The new title's words are selected: the first letter replaces them.
xdotool type --delay 30 "abc"
wait_text "abc"
harness_keys Return
reveal text-words
harness_click text-words
harness_keys End
xdotool type --delay 30 "de"
wait_text "abcde"
harness_wait_state undo $((undo + 2))
reveal text-more
harness_click text-more
reveal text-motion
harness_click text-motion
expect_items "the motion chooser" text-motion-wiggle
shot text_tool_motion
harness_click text-motion-wiggle
reveal anim-in
harness_click anim-in
expect_items "the animation picker" anim-picker anim-choice-word-by-word
shot text_tool_anim_picker
harness_click anim-picker-x
# Escape leaves the field; three undos take back the style, then each burst.
reveal text-words
harness_click text-words
harness_keys Escape
harness_keys ctrl+z
harness_keys ctrl+z
wait_text "abc"
harness_keys ctrl+z
wait_text "Your text here"
harness_keys ctrl+z
harness_wait_state undo $((undo - 1))
clips_of_type text | python3 -c '
import json, sys
assert not [c for c in json.load(sys.stdin) if c["id"] == sys.argv[1]]' "$title" ||
  harness_fail "the last undo kept the title"

# The Text drawer: Simple mode shows six text looks and twelve title looks.
harness_click rail-text
harness_wait_state panel Text
expect_items "the Text drawer" text-drawer add-title text-templates template-0 template-17 \
  '!template-18' titles-more
shot text_drawer
harness_click add-title
harness_poll state 's["selection"] is not None' >/dev/null || harness_fail "add-title added nothing"
added="$(harness_state selection)"
# Typed once the new title's words field is drawn, which holds the keys.
expect_items "the new title's field" text-words
xdotool type --delay 30 "日本"
expect_items "the letters notice" text-letters
harness_wait_state notice "Some letters in this text can't be shown in the exported video yet."
undo="$(harness_state undo)"
count="$(clips_of_type text | python3 -c 'import json,sys; print(len(json.load(sys.stdin)))')"
harness_click template-1
harness_wait_state undo $((undo + 1))
clips_of_type text | python3 -c '
import json, sys
c = json.load(sys.stdin)
assert len(c) == int(sys.argv[2]), len(c)
s = [x for x in c if x["id"] == sys.argv[1]][0]["style"]
assert s["font"] == "bebas" and abs(s["size"] - 0.085) < 1e-6, s
assert s["uppercase"] is True and s["shadow"] is True and s["outline"] is False, s
' "$added" "$count" || harness_fail "\"Headline\" did not restyle the selected title"
harness_keys Escape
harness_keys Escape
harness_wait_state selection null
harness_click template-3
harness_poll state 's["selection"] is not None' >/dev/null || harness_fail "no title in \"Yellow pop\""
clips_of_type text | python3 -c '
import json, sys
c = json.load(sys.stdin)
assert len(c) == int(sys.argv[1]) + 1, len(c)
assert any(x["style"]["font"] == "anton" and x["style"]["color"] == "#ffd400" for x in c), c
' "$count" || harness_fail "\"Yellow pop\" added no title in its look"
harness_click titles-more
expect_items "every look" template-52
harness_click mode-advanced
expect_items "Advanced mode" template-52 '!titles-more'
harness_stop
echo ok
