#!/usr/bin/env bash
# The bar over the timeline inside a compound clip, in the real editor: opened, the timeline's
# first row is "compound-bar" with its Back button, the "Inside ..." label and the hint; a
# compound inside it lengthens the label by a level; Back leaves one level at a time.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need python3 ffmpeg xdotool

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=320x180:rate=30:duration=12" \
  -pix_fmt yuv420p "$media/talk.mp4"
python3 - "$media/nested.tavelin" "$media/talk.mp4" <<'PY'
import json, sys
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
crop = {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}
def clip(id, track, start, duration, asset, **more):
    c = {"type": "media", "id": id, "trackId": track, "start": start, "duration": duration,
         "assetId": asset, "sourceIn": 0.0, "speed": 1.0, "volume": 1.0, "fadeIn": 0.0,
         "fadeOut": 0.0, "audioMuted": False, "transform": transform, "crop": crop}
    c.update(more)
    return c
track = lambda id: {"id": id, "kind": "video", "name": "Video 1", "muted": False,
                    "solo": False, "locked": False, "hidden": False}
def compound_asset(key, name):
    return {"id": "compound:" + key, "kind": "video", "name": name, "duration": 8.0,
            "hasAudio": False, "src": "local:compound"}
project = {
    "schemaVersion": 1, "id": "nested0001", "name": "Nested",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000", "magnetic": True},
    "assets": {"a1": {"id": "a1", "kind": "video", "name": "talk.mp4", "duration": 12.0,
                      "hasAudio": False, "src": sys.argv[2]},
               "compound:k1": compound_asset("k1", "Compound 1"),
               "compound:k2": compound_asset("k2", "Compound 2")},
    "tracks": [track("video00001")],
    "clips": {"comp000001": clip("comp000001", "video00001", 0.0, 8.0, "compound:k1",
                                 origin="compound"),
              "tail000001": clip("tail000001", "video00001", 8.0, 4.0, "a1")},
    "compounds": {
        "k1": {"name": "Compound 1", "tracks": [track("inner00001")],
               "clips": [clip("comp000002", "inner00001", 0.0, 8.0, "compound:k2",
                              origin="compound")]},
        "k2": {"name": "Compound 2", "tracks": [track("inner00002")],
               "clips": [clip("innerclip1", "inner00002", 0.0, 8.0, "a1")]}},
}
json.dump(project, open(sys.argv[1], "w"))
PY

harness_xvfb 1600x1000x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODE=advanced -- "$media/nested.tavelin"
wid="$(harness_window)"
harness_wait_expr "s['screen'] == 'Editor' and s['mainClips'] == ['comp000001', 'tail000001']"
harness_ask map | python3 -c 'import json,sys; sys.exit("compound-bar" in json.load(sys.stdin)["items"])' ||
  harness_fail "the compound bar shows on the main timeline"

open_compound() {  # CLIP INNER_CLIPS
  read -r x y <<<"$(harness_point_of "clip-$1" 0.3 0.6)"
  xdotool mousemove --window "$wid" --sync "$x" "$y" click 3
  read -r x y <<<"$(harness_point_of menu-open-the-compound-clip 0.5 0.5)"
  xdotool mousemove --window "$wid" --sync "$x" "$y" click 1
  harness_wait_expr "s['mainClips'] == $2"
}
# The bar's parts, all visible, in a row inside the bar, which stands above the timeline's
# toolbar and its tracks.
bar_shape() {
  python3 - "$(harness_ask map)" <<'PY'
import json, sys
items = json.loads(sys.argv[1])["items"]
bar, back, label, hint, tool, timeline = (items[k][:4] for k in
    ("compound-bar", "compound-back", "compound-label", "compound-hint", "tl-zoom-in", "timeline"))
for part in (back, label, hint):
    assert part[2] > 0 and part[3] > 0, part
    assert bar[1] <= part[1] and part[1] + part[3] <= bar[1] + bar[3] + 0.5, (bar, part)
assert back[0] < label[0] < hint[0], (back, label, hint)
assert bar[1] + bar[3] <= tool[1] + 0.5 and tool[1] + tool[3] <= timeline[1] + 0.5, (bar, tool, timeline)
print(label[2])
PY
}

open_compound comp000001 "['comp000002']"
harness_poll map '"compound-label" in m["items"]' >/dev/null || harness_fail "no compound bar inside"
one="$(bar_shape)" || harness_fail "the compound bar is not laid out as wanted"
editor_colours_at "$wid" compound-bar-1 >/dev/null

open_compound comp000002 "['innerclip1']"
harness_poll map 'm["items"]["compound-label"][2] > float(a[0]) + 40' "" "$one" >/dev/null ||
  harness_fail "the label did not grow by a level two deep"
bar_shape >/dev/null || harness_fail "the compound bar two deep is not laid out as wanted"
editor_colours_at "$wid" compound-bar-2 >/dev/null

# Back leaves one level, then the last one; the bar goes with it.
harness_click compound-back
harness_wait_expr "s['mainClips'] == ['comp000002']"
harness_poll map 'abs(m["items"]["compound-label"][2] - float(a[0])) < 1' "" "$one" >/dev/null ||
  harness_fail "one level up the label is not the first level's"
harness_click compound-back
harness_wait_expr "s['mainClips'] == ['comp000001', 'tail000001']"
harness_poll map '"compound-bar" not in m["items"]' >/dev/null ||
  harness_fail "the bar stayed on the main timeline"
harness_stop
echo ok
