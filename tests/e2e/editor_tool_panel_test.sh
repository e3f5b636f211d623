#!/usr/bin/env bash
# The clip tools in the real editor, in Simple mode on the sample project in a compact window:
# the tools that fit the selected clip, an open tool's panel taking the bar's place with
# "tools-done" beside it, the Transition panel with its chips (one undo step each), "More…",
# closing with "tools-done" and folding with "ctx-more", a motion preset and four quarter
# turns. TAVELIN_SHOT_DIR, when set, keeps the screenshots of the two panels.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

harness_xvfb 1440x900x24
harness_start BREVEL_SCREEN=editor BREVEL_WINDOW=1440x900
shots="${TAVELIN_SHOT_DIR:-$HARNESS_TMP}"
mkdir -p "$shots"
shot() {  # NAME
  ffmpeg -loglevel error -y -f x11grab -i "$DISPLAY" -frames:v 1 "$shots/$1.png"
}

# A field of a clip in the project reply, as compact JSON (null when absent): CLIP FIELD
clip_json() {
  harness_ask project | python3 -c '
import json, sys
c = json.load(sys.stdin)["clips"]
c = c if isinstance(c, dict) else {x["id"]: x for x in c}
print(json.dumps(c[sys.argv[1]].get(sys.argv[2]), separators=(",", ":")))' "$1" "$2"
}
# The clip ids playing an asset, by start: ASSET
clips_of() {
  harness_ask project | python3 -c '
import json, sys
c = json.load(sys.stdin)["clips"]
c = c if isinstance(c, list) else list(c.values())
print(*[x["id"] for x in sorted(c, key=lambda x: x["start"]) if x.get("assetId") == sys.argv[1]])' "$1"
}
has_item() { harness_ask map | python3 -c 'import json,sys; sys.exit(sys.argv[1] not in json.load(sys.stdin)["items"])' "$1"; }
undo_is() { harness_wait_state undo "$1"; }

harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 3"
read -r first second third <<<"$(harness_get "$(harness_ask state)" mainClips |
  python3 -c 'import json,sys; print(*json.load(sys.stdin))')"
music="$(clips_of music)"
[ -n "$music" ] || harness_fail "the sample project has no music clip"

# A sound clip: Zoom is refused with its reason; Volume opens in the bar's place, and
# "tools-done" gives the clip tools back.
harness_click "clip-$music"
harness_wait_state selection "$music"
harness_click ctx-zoom
harness_wait_state notice "Select a video or photo on the timeline first."
harness_expect "refused tool" "$(harness_state tool)" null
harness_click ctx-volume
harness_wait_state tool Volume
harness_poll map '("tool-panel" in m["items"] and "tools-done" in m["items"] and
  "context-bar" not in m["items"])' >/dev/null || harness_fail "Volume did not take the bar's place"
harness_click tools-done
harness_wait_state tool null
harness_poll map '"context-bar" in m["items"] and "tools-done" not in m["items"]' >/dev/null ||
  harness_fail "the clip tools did not come back"

# A video clip: the compact Transition panel.
harness_click "clip-$second"
harness_wait_state selection "$second"
harness_click ctx-more
harness_click ctx-transition
harness_wait_state tool Transition
harness_poll map '"tool-panel" in m["items"] and "tool-more" in m["items"]' >/dev/null ||
  harness_fail "no tool panel with its toggle"
python3 - "$(harness_ask map)" <<'PY' || harness_fail "the compact kinds are not the twelve"
import json, sys
items = json.loads(sys.argv[1])["items"]
compact = ["none", "fade", "dissolve", "slide", "wipe", "zoom", "blur", "flash", "whip", "spin",
           "cross-zoom", "glitch"]
for k in compact:
    assert "transition-" + k in items, k
assert "transition-doors" not in items
PY

steps=0
harness_click transition-slide
undo_is $((steps += 1))
harness_expect "slide" "$(clip_json "$second" transitionIn)" '{"kind":"slide","duration":0.5}'
harness_poll map 'all(i in m["items"] for i in ["transition-left", "transition-right",
  "transition-up", "transition-down", "transition-len-0.25", "transition-len-0.5",
  "transition-len-1", "transition-len-1.5", "transition-len-2", "transition-all"])' >/dev/null ||
  harness_fail "a slide shows no direction and length rows"
harness_click transition-up
undo_is $((steps += 1))
harness_expect "up" "$(clip_json "$second" transitionIn)" '{"kind":"slide","duration":0.5,"direction":"up"}'
harness_click transition-wipe
undo_is $((steps += 1))
harness_expect "wipe keeps up" "$(clip_json "$second" transitionIn)" '{"kind":"wipe","duration":0.5,"direction":"up"}'
harness_click transition-fade
undo_is $((steps += 1))
harness_expect "fade drops it" "$(clip_json "$second" transitionIn)" '{"kind":"fade","duration":0.5}'
harness_click transition-len-1
undo_is $((steps += 1))
harness_expect "length" "$(clip_json "$second" transitionIn)" '{"kind":"fade","duration":1.0}'
harness_click transition-all
undo_is $((steps += 1))
harness_expect "first clip after all" "$(clip_json "$first" transitionIn)" null
harness_expect "third clip after all" "$(clip_json "$third" transitionIn)" '{"kind":"fade","duration":1.0}'
harness_click tool-more
harness_poll map '"transition-doors" in m["items"] and "transition-tv-off" in m["items"]' \
  >/dev/null || harness_fail "More… shows not every kind"
shot transition-panel
harness_click transition-none
undo_is $((steps += 1))
harness_expect "none" "$(clip_json "$second" transitionIn)" null

# "tools-done" beside the panel closes Transition and leaves with it, the clip kept: a video
# with no tool open has the clip tools, still unfolded, and "ctx-more" folds them.
harness_click tools-done
harness_wait_state tool null
harness_expect "Done keeps the clip" "$(harness_state selection)" "$second"
has_item tool-panel && harness_fail "the panel outlived its tool"
harness_poll map '("tools-done" not in m["items"] and "ctx-delete" in m["items"] and
  "ctx-transition" in m["items"])' >/dev/null || harness_fail "a Done stayed in the bar"
harness_click ctx-more
harness_poll map '"ctx-transition" not in m["items"]' >/dev/null ||
  harness_fail "\"ctx-more\" did not fold the tools"

# Animate: a motion preset chip; then four turns from the timeline toolbar.
harness_click "clip-$second"
harness_wait_state selection "$second"
harness_click ctx-more
harness_click ctx-animate
harness_wait_state tool Animate
harness_click animate-pop-in
undo_is $((steps += 1))
python3 - "$(harness_ask project)" "$second" <<'PY' || harness_fail "no pop-in preset stored"
import json, sys
c = json.loads(sys.argv[1])["clips"]
c = c if isinstance(c, dict) else {x["id"]: x for x in c}
assert c[sys.argv[2]].get("motionPreset") == "pop-in", c[sys.argv[2]].get("motionPreset")
PY
shot animate-panel
for want in 90 -180 -90 0; do
  harness_click tl-rotate
  undo_is $((steps += 1))
  python3 -c 'import json,sys; t = json.loads(sys.argv[1]); r = t["rotation"] if isinstance(t, dict) else t[3]; sys.exit(abs(r - float(sys.argv[2])) > 1e-9)' \
    "$(clip_json "$second" transform)" "$want" || harness_fail "rotation is not $want: $(clip_json "$second" transform)"
done
harness_stop
echo "tool panel: ok"
