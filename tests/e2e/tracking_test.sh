#!/usr/bin/env bash
# Following what moves, in the real editor on a project made here (Simple mode): a sticker over
# a test pattern sliding right is pinned with "pin-follow" and gets linear "x"/"y" keyframes
# that follow the pattern; a rectangle mask on the pattern follows it with "mask-follow"; a
# shaky clip is steadied with "steady-medium" and "steady-off" takes it off, one undo step
# each; a long steadying shows on the busy bar and its Cancel stops it with nothing changed;
# and the bad input: a missing file, a reversed clip (steadying and mask following), a person
# mask.
# TAVELIN_SHOT_DIR, when set, keeps the screenshots.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/panel_scroll.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need python3 ffmpeg xdotool

media="$HARNESS_TMP/media"
mkdir -p "$media"
# A still 64 × 64 pattern sliding right over black at 60 px a second from x 40, 3 s.
ffmpeg -loglevel error -y -f lavfi -i "color=c=black:s=320x180:r=30:d=3" -f lavfi \
  -i "testsrc=s=64x64:r=30:d=3" -filter_complex \
  "[1]trim=end_frame=1,loop=loop=-1:size=1,setpts=N/30/TB[s];[0][s]overlay=x='40+60*t':y=58:shortest=1" \
  -pix_fmt yuv420p "$media/slide.mp4"
# A hand-held look: a window wandering over a bigger pattern.
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=s=400x240:r=30:d=3" \
  -vf "crop=320:180:x='40+20*sin(t*9)':y='30+15*cos(t*7)'" -pix_fmt yuv420p "$media/shaky.mp4"
# Long enough that steadying is still at work when the Cancel comes: ten minutes, played at
# five times the speed so the clip stays short on the timeline.
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=s=640x360:r=30:d=600" \
  -c:v libx264 -preset ultrafast -pix_fmt yuv420p "$media/long.mp4"
ffmpeg -loglevel error -y -f lavfi -i "color=c=yellow:s=32x32" -frames:v 1 "$media/sticker.png"
python3 - "$media" <<'PY'
import json, sys
d = sys.argv[1]
def asset(i, file, kind="video", w=320, h=180, duration=3.0):
    return {"id": i, "kind": kind, "name": file, "duration": duration, "hasAudio": False,
            "src": f"{d}/{file}", "width": w, "height": h}
def track(i, name):
    return {"id": i, "kind": "video", "name": name, "muted": False, "solo": False,
            "locked": False, "hidden": False}
def clip(i, track_id, asset_id, start, duration=3.0, x=0.5, y=0.5, scale=1.0):
    return {"type": "media", "id": i, "trackId": track_id, "start": start,
            "duration": duration, "assetId": asset_id, "sourceIn": 0.0, "speed": 1.0,
            "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0, "audioMuted": False,
            "transform": {"x": x, "y": y, "scale": scale, "rotation": 0.0, "opacity": 1.0},
            "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}}
rect = {"shape": "rect", "effect": "blur", "x": 0.225, "y": 0.5, "w": 0.2, "h": 0.35,
        "feather": 0.2, "invert": False, "amount": 0.5}
slide = clip("slide", "main", "slide", 0.0)
slide["mask"] = rect
gone = clip("gone", "main", "gone", 9.0)
gone["mask"] = rect
long_clip = clip("long", "main", "long", 15.0, duration=120.0)
long_clip["speed"] = 5.0
back = clip("back", "main", "shaky", 12.0)
back["reversed"] = True
back["mask"] = rect
project = {
    "schemaVersion": 1, "id": "tracking01", "name": "Tracking",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
    "assets": {"slide": asset("slide", "slide.mp4"), "shaky": asset("shaky", "shaky.mp4"),
               "long": asset("long", "long.mp4", w=640, h=360, duration=600.0),
               "gone": asset("gone", "gone.mp4"),
               "sticker": asset("sticker", "sticker.png", kind="image", w=32, h=32)},
    "tracks": [track("upper", "Video 2"), track("main", "Video 1")],
    "clips": {"sticker": clip("sticker", "upper", "sticker", 0.0, x=0.225, y=0.5, scale=0.2),
              "slide": slide, "shaky": clip("shaky", "main", "shaky", 3.0),
              "long": long_clip,
              "gone": gone, "back": back},
}
json.dump(project, open(f"{d}/tracking.tavelin", "w"))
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
has_item() { harness_ask map | python3 -c 'import json,sys; sys.exit(sys.argv[1] not in json.load(sys.stdin)["items"])' "$1"; }
# Selects the clip and opens the tool afresh, with its More… open: CLIP CTX-ID TOOL
open_tool() {
  harness_click "clip-$1"
  harness_wait_state selection "$1"
  if [ "$(harness_state tool)" != null ]; then
    harness_click tools-done
    harness_wait_state tool null
    harness_click "clip-$1"
    harness_wait_state selection "$1"
  fi
  has_item "$2" || harness_click ctx-more
  harness_click "$2"
  harness_wait_state tool "$3"
  click_in_panel tool-more
}
# Turns the wheel over the tool panel until the element stands wholly inside it.
reveal() { scroll_into_view "$1" tool-panel tool-panel "the tool panel"; }
click_in_panel() { reveal "$1"; harness_click "$1"; }
steps=0
undo_is() { harness_wait_state undo "$1"; }
notice_is() { harness_wait_state notice "$1"; }

harness_xvfb 1600x2000x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODE=simple -- "$media/tracking.tavelin"
harness_wait_expr "s['screen'] == 'Editor'"

# A long steadying counts on the busy bar; its Cancel stops it and changes nothing.
open_tool long ctx-animate Animate
before="$(clip_json long steady)"
click_in_panel steady-medium
harness_wait_state busy "Following what's in the picture…"
shot steady-busy
harness_click busy-cancel
notice_is "Cancelled. Nothing was changed."
harness_expect "busy after Cancel" "$(harness_state busy)" null
harness_expect "undo after Cancel" "$(harness_state undo)" "$steps"
harness_expect "steady after Cancel" "$(clip_json long steady)" "$before"

# Steadying the shaky clip, then taking it off: one step each.
open_tool shaky ctx-animate Animate
click_in_panel steady-medium
undo_is $((steps += 1))
harness_wait_expr "(s['notice'] or '').startswith('Steadied. The picture is zoomed in ')"
python3 - "$(clip_json shaky steady)" "$(clip_json shaky keyframes)" <<'PY' || harness_fail "the clip was not steadied: $(clip_json shaky steady)"
import json, sys
steady, keys = json.loads(sys.argv[1]), json.loads(sys.argv[2])
assert abs(steady["strength"] - 0.45) < 1e-9, steady
assert steady["zoom"] >= 1.0, steady
assert len(keys["steadyX"]) >= 3, keys.keys()
PY
click_in_panel steady-off
undo_is $((steps += 1))
harness_expect "steady after steady-off" "$(clip_json shaky steady)" null

# The sticker pinned to the sliding pattern: its x follows the pattern's centre.
open_tool sticker ctx-animate Animate
# The click on the clip moved the playhead: back to the start, where the sticker sits on it.
harness_keys Home
harness_wait_expr "s['playhead'] == 0"
shot animate-follow
click_in_panel pin-follow
undo_is $((steps += 1))
notice_is "Pinned: it now moves with what's behind it. Drag it to nudge where it sits."
harness_expect "pinned" "$(clip_json sticker pinned)" true
python3 - "$(clip_json sticker keyframes)" <<'PY' || harness_fail "the sticker does not follow: $(clip_json sticker keyframes)"
import json, sys
keys = json.loads(sys.argv[1])
def points(name):
    out = []
    for k in keys[name]:
        t, v = (k["t"], k["v"]) if isinstance(k, dict) else (k[0], k[1])
        linear = k.get("linear") if isinstance(k, dict) else (len(k) > 2 and k[2])
        assert linear, k
        out.append((t, v))
    return out
xs, ys = points("x"), points("y")
assert len(xs) >= 3, xs
for t, x in xs:
    assert abs(x - (72 + 60 * t) / 320) < 0.03, (t, x)
for t, y in ys:
    assert abs(y - 0.5) < 0.03, (t, y)
PY

# The rectangle mask on the pattern follows it through the clip.
open_tool slide ctx-mask Mask
harness_keys Home
harness_wait_expr "s['playhead'] == 0"
click_in_panel mask-follow
undo_is $((steps += 1))
notice_is "The mask now follows it through the clip."
python3 - "$(clip_json slide keyframes)" <<'PY' || harness_fail "the mask does not follow: $(clip_json slide keyframes)"
import json, sys
keys = json.loads(sys.argv[1])
def points(name):
    return [(k["t"], k["v"]) if isinstance(k, dict) else (k[0], k[1]) for k in keys[name]]
xs = points("maskX")
assert len(xs) >= 3, xs
for t, x in xs:
    assert abs(x - (72 + 60 * t) / 320) < 0.03, (t, x)
assert "maskScale" not in keys, keys["maskScale"]
PY
shot mask-follow

# Bad input changes nothing and says why.
click_in_panel mask-person-blur
undo_is $((steps += 1))
click_in_panel mask-follow
notice_is "Add a circle or rectangle mask and put it on the thing to follow first."
open_tool gone ctx-mask Mask
click_in_panel mask-follow
notice_is "Couldn't follow that. Put the mask on something with a clear shape and try again."
open_tool gone ctx-animate Animate
click_in_panel steady-medium
notice_is "Couldn't steady this clip: it's too short, or there's nothing in the picture to hold on to."
open_tool back ctx-animate Animate
click_in_panel steady-medium
notice_is "Steadying works on video clips that play forwards."
open_tool back ctx-mask Mask
click_in_panel mask-follow
notice_is "Following works on video clips that play forwards."
harness_expect "busy after the reversed clip" "$(harness_state busy)" null
harness_expect "undo after the bad input" "$(harness_state undo)" "$steps"
harness_stop
echo "tracking: ok"
