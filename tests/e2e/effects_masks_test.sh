#!/usr/bin/env bash
# Clip effects, masks, the camera bubble and the cursor in the real editor on a project made
# here: a grey picture without a face, a camera take shown as a bubble and a screen recording
# with its pointer track. In Simple mode the Effects panel's chips (one undo step each, saved),
# the Mask tool's face blur that finds no face and its Invert, the Bubble panel's chips and the
# tool closing on a clip without a bubble, the Cursor panel's chips; in Advanced mode the
# inspector's Effects section on the part of a clip after a lone In, with More controls.
# TAVELIN_SHOT_DIR, when set, keeps the screenshots.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/panel_scroll.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need python3 ffmpeg xdotool

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "color=c=gray:size=320x180:rate=30:duration=10" \
  -pix_fmt yuv420p "$media/grey.mp4"
ffmpeg -loglevel error -y -f lavfi -i "color=c=red:size=320x180:rate=30:duration=10" \
  -pix_fmt yuv420p "$media/cam.mp4"
ffmpeg -loglevel error -y -f lavfi -i "color=c=blue:size=320x180:rate=30:duration=10" \
  -pix_fmt yuv420p "$media/screen.mp4"
python3 - "$media" <<'PY'
import json, sys
d = sys.argv[1]
json.dump({"version": 1, "samples": [[0.0, 0.1, 0.1], [1.0, 0.5, 0.5], [2.0, 0.6, 0.4]]},
          open(f"{d}/screen.cursor.json", "w"))
def asset(i, extra=None):
    a = {"id": i, "kind": "video", "name": i + ".mp4", "duration": 10.0, "hasAudio": False,
         "src": f"{d}/{i}.mp4", "width": 320, "height": 180}
    a.update(extra or {})
    return a
def track(i, name):
    return {"id": i, "kind": "video", "name": name, "muted": False, "solo": False,
            "locked": False, "hidden": False}
def clip(i, track_id, asset_id, start):
    return {"type": "media", "id": i, "trackId": track_id, "start": start, "duration": 10.0,
            "assetId": asset_id, "sourceIn": 0.0, "speed": 1.0, "volume": 1.0, "fadeIn": 0.0,
            "fadeOut": 0.0, "audioMuted": False,
            "transform": {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0},
            "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}}
cam = clip("cam", "upper", "cam", 0.0)
cam["bubble"] = {}
project = {
    "schemaVersion": 1, "id": "effects0001", "name": "Effects",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
    "assets": {"grey": asset("grey"), "cam": asset("cam"),
               "screen": asset("screen", {"cursorTrack": f"{d}/screen.cursor.json"})},
    "tracks": [track("upper", "Video 2"), track("main", "Video 1")],
    "clips": {"plain": clip("plain", "main", "grey", 0.0), "cam": cam,
              "rec": clip("rec", "main", "screen", 10.0)},
    "markIn": 6.0,
}
json.dump(project, open(f"{d}/effects.tavelin", "w"))
PY
shots="${TAVELIN_SHOT_DIR:-$HARNESS_TMP}"
mkdir -p "$shots"
shot() { ffmpeg -loglevel error -y -f x11grab -i "$DISPLAY" -frames:v 1 "$shots/$1.png"; }

# A field of a clip in the project reply, as compact JSON (null when absent): CLIP FIELD
clip_json() {
  harness_ask project | python3 -c '
import json, sys
c = json.load(sys.stdin)["clips"]
c = c if isinstance(c, dict) else {x["id"]: x for x in c}
print(json.dumps(c[sys.argv[1]].get(sys.argv[2]), separators=(",", ":")))' "$1" "$2"
}
# Whether a project file on disk (the projects folder or the opened file) holds the clip's
# effect of that kind: CLIP KIND
saved_effect_is() {
  python3 - "$HARNESS_DATA" "$media/effects.tavelin" "$1" "$2" <<'PY'
import json, os, sys
data, opened, clip, kind = sys.argv[1:]
files = [opened] + [os.path.join(r, f) for r, _, fs in os.walk(data) for f in fs]
for f in files:
    try:
        c = json.load(open(f))["clips"]
        c = c if isinstance(c, dict) else {x["id"]: x for x in c}
        if (c.get(clip, {}).get("effect") or {}).get("kind") == kind:
            sys.exit(0)
    except Exception:
        pass
sys.exit(1)
PY
}
has_item() { harness_ask map | python3 -c 'import json,sys; sys.exit(sys.argv[1] not in json.load(sys.stdin)["items"])' "$1"; }
field() {  # JSON EXPR over `v`
  python3 -c 'import json,sys; v = json.loads(sys.argv[1]); print(eval(sys.argv[2]))' "$1" "$2"
}
steps=0
undo_is() { harness_wait_state undo "$1"; }

harness_xvfb 1600x2000x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODE=simple -- "$media/effects.tavelin"
harness_wait_expr "s['screen'] == 'Editor'"

# The Effects panel: the common eight, then all thirty after "More…".
harness_click clip-plain
harness_wait_state selection plain
harness_click ctx-more
harness_click ctx-effect
harness_wait_state tool Effect
harness_poll map '"effect-sparkle" in m["items"] and "effect-snow" not in m["items"]' >/dev/null ||
  harness_fail "the compact Effects panel is not the common eight"
in_tool effect-glitch
undo_is $((steps += 1))
harness_expect "glitch" "$(field "$(clip_json plain effect)" 'v["kind"]')" glitch
in_tool effect-str-50%
undo_is $((steps += 1))
in_tool effect-vhs
undo_is $((steps += 1))
harness_expect "vhs keeps its strength" "$(field "$(clip_json plain effect)" '(v["kind"], v["strength"])')" "('vhs', 0.5)"
in_tool effect-vhs
in_tool effectctl-speed-slow
undo_is $((steps += 1))
harness_expect "the chosen chip added no step" "$(harness_state undo)" "$steps"
harness_expect "no notice" "$(harness_state notice)" null
in_tool tool-more
harness_poll map '"effect-magic-particles" in m["items"]' >/dev/null ||
  harness_fail "More… shows not every effect"
shot effects-panel
harness_poll state 's["saved"] is True' >/dev/null || harness_fail "the edits were not saved"
saved_effect_is plain vhs || harness_fail "the saved project has no VHS effect"

# The Mask tool: no face in the grey picture, so a blur in the middle; Invert flips it. The
# open Effects panel holds the bar until "tools-done" gives the clip tools back.
harness_click tools-done
harness_wait_state tool null
harness_click ctx-mask
harness_wait_state tool Mask
in_tool mask-face
harness_wait_state notice "No face found in this clip. A blur is in the middle: drag the sliders to place it."
undo_is $((steps += 1))
harness_expect "the centred blur" \
  "$(field "$(clip_json plain mask)" '(v["shape"], v["effect"], v["x"], v["y"], v["w"], v["h"], round(v["feather"], 4), v["invert"])')" \
  "('ellipse', 'blur', 0.5, 0.5, 0.5, 0.5, 0.2, False)"
in_tool tool-more
in_tool mask-invert
undo_is $((steps += 1))
harness_expect "inverted" "$(field "$(clip_json plain mask)" 'v["invert"]')" True

# The Bubble panel: one step a chip; a clip without a bubble closes the tool.
harness_click tools-done
harness_wait_state tool null
harness_click clip-cam
harness_wait_state selection cam
harness_click ctx-bubble
harness_wait_state tool Bubble
in_tool bubble-size-L
undo_is $((steps += 1))
harness_expect "size" "$(field "$(clip_json cam bubble)" 'v["size"]')" L
in_tool bubble-zoom-in
undo_is $((steps += 1))
harness_expect "zoom" "$(field "$(clip_json cam bubble)" 'v["zoom"]')" 1.1
in_tool bubble-zoom-out
undo_is $((steps += 1))
in_tool bubble-zoom-out
in_tool bubble-corner-topleft
undo_is $((steps += 1))
harness_expect "zoom-out at 1 adds no step" "$(harness_state undo)" "$steps"
harness_click clip-plain
harness_wait_state selection plain
harness_wait_state tool null
has_item ctx-bubble && harness_fail "a clip without a bubble still offers the Bubble tool"

# The Cursor panel.
harness_click clip-rec
harness_wait_state selection rec
harness_click ctx-cursor
harness_wait_state tool Cursor
in_tool cursor-on
undo_is $((steps += 1))
harness_expect "cursor on" "$(clip_json rec cursorFx)" \
  '{"smooth":true,"size":"normal","click":"ripple","highlight":false,"hideStill":false}'
in_tool cursor-size-large
undo_is $((steps += 1))
shot cursor-panel
in_tool cursor-off
undo_is $((steps += 1))
harness_expect "cursor off" "$(clip_json rec cursorFx)" null
harness_stop

# Advanced mode: the inspector's Effects section on the part after the lone In at 6 s.
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODE=advanced BREVEL_WINDOW=1440x1900 -- "$media/effects.tavelin"
harness_wait_expr "s['screen'] == 'Editor'"
harness_click mode-advanced
harness_click clip-plain
harness_wait_state selection plain
harness_poll map '"insp-effect-scope-part" in m["items"]' >/dev/null ||
  harness_fail "no effect scope row in the Video tab"
before="$(harness_state undo)"
reveal insp-effect-scope-part
harness_click insp-effect-scope-part
harness_expect "choosing the scope adds no step" "$(harness_state undo)" "$before"
reveal insp-effect-snow
harness_click insp-effect-snow
harness_wait_state notice "The effect runs from 0:06 to 0:10. Drag its ends on the timeline to change it. If you move the clip, move this too."
part="$(harness_state selection)"
[ "$part" != plain ] && [ "$part" != null ] || harness_fail "the new effect clip is not selected: $part"
harness_expect "the part" "$(field "$(clip_json "$part" rangeEffect)" 'v["kind"]')" snow
harness_expect "the clip's own effect" "$(field "$(clip_json plain effect)" 'v["kind"]')" vhs
reveal effectctl-more
harness_click effectctl-more
harness_poll map '"effectctl-angle-blow-left" in m["items"]' >/dev/null ||
  harness_fail "More controls shows no snow direction"
shot inspector-effects
reveal effectctl-angle-blow-left
harness_click effectctl-angle-blow-left
harness_expect "the part's direction" "$(field "$(clip_json "$part" rangeEffect)" 'v.get("angle")')" -25.0
reveal insp-effect-none
harness_click insp-effect-none
[ "$(harness_ask project | python3 -c 'import json,sys; print(sys.argv[1] in json.load(sys.stdin)["clips"])' "$part")" = False ] ||
  harness_fail "None left the effect clip"
harness_wait_state selection plain
harness_stop
echo "effects and masks: ok"
