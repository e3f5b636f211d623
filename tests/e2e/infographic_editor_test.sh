#!/usr/bin/env bash
# The infographic editor in the real editor on a 9:16 project: a diagram clip clicked on the
# timeline opens its editor in the Infographic drawer; a palette and "The video" change the
# saved style; words typed into the first box land in the diagram's texts as one undo step and
# Return gives the keyboard back to the editor; "Add another infographic" lets the clip go and
# the layout cards are back; a double click on the diagram on the stage opens the Text drawer
# with the keys in the first box. TAVELIN_SHOT_DIR, when set, keeps the screenshots.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
source "$(dirname "$0")/panel_scroll.sh"
harness_need python3 xdotool ffmpeg ffprobe
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i color=black:s=1080x1920:r=30:d=10 -c:v libx264 \
  -preset veryfast -pix_fmt yuv420p "$media/black.mp4"

python3 - "$media" <<'PY'
import json, sys
media = sys.argv[1]
def transform(x, y):
    return {"x": x, "y": y, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
def track(id, kind, name):
    return {"id": id, "kind": kind, "name": name, "muted": False, "solo": False,
            "locked": False, "hidden": False}
project = {
    "schemaVersion": 1, "id": "diagramproj", "name": "Diagram",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "9:16", "fps": 30, "background": "#000000"},
    "assets": {"a1": {"id": "a1", "kind": "video", "name": "black.mp4", "duration": 10.0,
                      "width": 1080, "height": 1920, "hasAudio": False,
                      "src": media + "/black.mp4"}},
    "tracks": [track("text00001", "text", "Diagram"), track("video00001", "video", "Video 1")],
    "clips": {
        "video00001c": {"type": "media", "id": "video00001c", "trackId": "video00001",
                        "start": 0.0, "duration": 10.0, "assetId": "a1", "sourceIn": 0.0,
                        "speed": 1.0, "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0,
                        "audioMuted": False, "transform": transform(0.5, 0.5),
                        "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}},
        "diagram001": {"type": "text", "id": "diagram001", "trackId": "text00001",
                       "start": 0.0, "duration": 8.0, "text": "",
                       "style": {"diagram": {"kind": "cycle",
                                             "texts": ["Idea", "Make", "Share", "Learn"],
                                             "labels": [], "palette": 0, "paper": True}},
                       "transform": transform(0.5, 0.5)},
    },
}
json.dump(project, open(media + "/diagram.tavelin", "w"))
PY

harness_xvfb 1600x1000x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x900 -- "$media/diagram.tavelin"
harness_wait_expr "s['screen'] == 'Editor'"

diagram_json() {
  harness_ask project | python3 -c 'import json, sys
p = json.load(sys.stdin)
clips = p["clips"] if isinstance(p["clips"], list) else list(p["clips"].values())
print(json.dumps(next(c for c in clips if c["id"] == "diagram001")["style"]["diagram"]))'
}
diagram_holds() {  # WHAT CHECK (python over the diagram d)
  local got
  for _ in $(seq 1 50); do
    got="$(diagram_json)"
    python3 -c 'import json, sys; d = json.loads(sys.argv[1]); sys.exit(0 if eval(sys.argv[2]) else 1)' \
      "$got" "$2" && return 0
    sleep 0.2
  done
  harness_fail "$1: the diagram is $got"
}

# The drawer on its layouts, then the diagram clicked on the timeline: its editor instead.
harness_click rail-infographic
harness_click gfx-tab-templates
harness_poll map '"gfx-template-flow" in m["items"]' >/dev/null ||
  harness_fail "the Infographic drawer shows no layout cards"
harness_click clip-diagram001
harness_wait_state selection diagram001
editor_ids=(infographic-editor infographic-palette-0 infographic-palette-1 infographic-palette-2
  infographic-paper infographic-video infographic-add-another infographic-box-0)
for kind in flow branch one-to-four compare steps timeline cycle; do
  editor_ids+=("infographic-kind-$kind")
done
missing="$(harness_poll map 'all(i in m["items"] for i in a) and "gfx-template-flow" not in m["items"]' \
  '[i for i in a if i not in m["items"]]' "${editor_ids[@]}")" ||
  harness_fail "the infographic editor does not show all its rows: ${missing#last: }"
harness_shot infographic_editor

# A palette and the video behind: each one step, seen in the saved style.
undo="$(harness_state undo)"
harness_click infographic-palette-1
harness_wait_expr "s['undo'] == $((undo + 1))"
diagram_holds "after infographic-palette-1" 'd["palette"] == 1'
harness_click infographic-video
harness_wait_expr "s['undo'] == $((undo + 2))"
diagram_holds "after infographic-video" 'not d.get("paper", False)'

# Words typed into the first box: one step for the burst, in the diagram's texts.
harness_click infographic-box-0
xdotool key --delay 20 ctrl+a
xdotool type --delay 20 "Plan it"
diagram_holds "after typing" 'd["texts"][0] == "Plan it" and d["texts"][1:] == ["Make", "Share", "Learn"]'
xdotool key Return
harness_wait_expr "s['undo'] == $((undo + 3))"
harness_shot infographic_editor_typed
# The keyboard is the editor's again: Space plays.
harness_keys space
# Played on into the diagram, whose first box comes in after a moment.
harness_wait_expr "s['playing'] and s['playhead'] > 0.8"
harness_keys space
harness_wait_expr "not s['playing']"
harness_expect "undo steps after typing and playing" "$(harness_state undo)" "$((undo + 3))"

# Add another: the clip let go, the layout cards back. The editor is taller than the drawer,
# which scrolls it.
scroll_into_view infographic-add-another drawer drawer "the infographic editor's drawer"
harness_click infographic-add-another
harness_wait_expr "s['selection'] is None"
harness_poll map '"gfx-template-flow" in m["items"] and "infographic-editor" not in m["items"]' \
  >/dev/null || harness_fail "after Add another infographic the layout cards are not back"
harness_shot infographic_cards_back

# A double click on the diagram on the stage, from the Media drawer: the Text drawer opens with
# the diagram's editor, and the keys go straight into its first box.
harness_click rail-media
harness_wait_state panel Media
undo="$(harness_state undo)"
# Inside one of its boxes: a point of the frame whose neighbourhood is all lit (the video is
# black and the paper is off).
read -r fx fy <<<"$(harness_point_of preview 0 0)"
read -r gx gy <<<"$(harness_point_of preview 1 1)"
wid="$(harness_window)"
ffmpeg -loglevel error -y -f x11grab -window_id "$wid" -i "$DISPLAY" -frames:v 1 \
  "$HARNESS_TMP/screen.png"
ffmpeg -loglevel error -y -i "$HARNESS_TMP/screen.png" -f rawvideo -pix_fmt gray \
  "$HARNESS_TMP/screen.gray"
width="$(ffprobe -v error -select_streams v:0 -show_entries stream=width -of csv=p=0 \
  "$HARNESS_TMP/screen.png")"
xy="$(python3 - "$HARNESS_TMP/screen.gray" "$width" "$fx" "$fy" "$gx" "$gy" <<'PY'
import sys
data, width = open(sys.argv[1], "rb").read(), int(sys.argv[2])
x0, y0, x1, y1 = (int(v) for v in sys.argv[3:7])
lit = lambda x, y: data[y * width + x] > 60
for y in range(y0 + 12, y1 - 12, 3):
    for x in range(x0 + 12, x1 - 12, 3):
        if all(lit(x + dx, y + dy) for dx in range(-10, 11, 2) for dy in range(-10, 11, 2)):
            print(x, y)
            sys.exit(0)
sys.exit(1)
PY
)" || harness_fail "no box of the diagram found on the stage"
# shellcheck disable=SC2086
xdotool mousemove --window "$wid" --sync $xy click --repeat 2 --delay 1 1
harness_wait_expr "s['selection'] == 'diagram001' and s['panel'] == 'Text'"
harness_poll map '"infographic-box-0" in m["items"]' >/dev/null ||
  harness_fail "the Text drawer does not show the diagram's editor"
xdotool type --delay 20 "Q"
diagram_holds "after a double click and typing" 'd["texts"][0].endswith("Q")'
xdotool key Return
harness_wait_expr "s['undo'] == $((undo + 1))"
harness_shot infographic_double_click
harness_stop
echo ok
