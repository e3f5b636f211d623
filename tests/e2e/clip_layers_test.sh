#!/usr/bin/env bash
# What the preview and the export draw of a clip: a 4 s white clip whose only fade is the
# sound's stays white at 3.9 s, and with a half-second fade to black it is about a fifth of
# white there; the layer probe lists both; and a hand-edited project whose clip keys hold
# values that are no records opens in the editor, which answers and keeps the values.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
command -v ffmpeg >/dev/null || harness_fail "missing ffmpeg"
compose="$HARNESS_BIN/../bench/compose_frame"
probe="$HARNESS_BIN/tavelin_layer_probe"
[ -x "$compose" ] || harness_fail "missing $compose"
[ -x "$probe" ] || harness_fail "missing $probe"

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "color=white:size=640x360:rate=30:duration=4" \
  -pix_fmt yuv420p "$media/white.mp4"

editor_store_opened "$media/white.mp4"
python3 - "$EDITOR_STORED" "$media" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
clips = p["clips"] if isinstance(p["clips"], list) else list(p["clips"].values())
media = [c for c in clips if c.get("type") == "media" and c.get("trackId")]
video = [c for c in media if p["assets"][c["assetId"]]["kind"] == "video"]
assert len(video) == 1, media
v = video[0]
v["duration"] = 4.0
v["fadeOut"] = 2.0
json.dump(p, open(sys.argv[2] + "/sound.json", "w"))
v["fadeToBlack"] = 0.5
json.dump(p, open(sys.argv[2] + "/black.json", "w"))
# Values that are no records, in every key the layers read.
v["transitionIn"] = 7
v["effect"] = "glitch"
v["steady"] = 5
v["moreMasks"] = [3, "mask"]
p["assets"][v["assetId"]]["cursorTrack"] = p["assets"][v["assetId"]]["src"]
v["cursorFx"] = {"smooth": True}
json.dump(p, open(sys.argv[2] + "/bad.json", "w"))
PY

for name in sound black; do
  "$compose" "$media/$name.json" 3.9 "$media/$name.png" || harness_fail "compose_frame failed"
  ffmpeg -loglevel error -y -i "$media/$name.png" -f rawvideo -pix_fmt gray "$media/$name.gray"
done
size="$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 \
  "$media/sound.png")"
python3 - "$media" "$size" <<'PY'
import sys
d = sys.argv[1]
w, h = map(int, sys.argv[2].split(","))
def middle(name):
    px = open(f"{d}/{name}.gray", "rb").read()
    assert len(px) == w * h, (len(px), w, h)
    # A box at the frame's centre, where the picture is whatever its framing.
    box = [px[y * w + x] for y in range(h // 2 - 10, h // 2 + 10) for x in range(w // 2 - 10, w // 2 + 10)]
    return sum(box) / len(box)
sound, black = middle("sound"), middle("black")
assert sound > 235, f"the sound's fade-out darkened the picture: {sound}"
assert 25 < black < 80, f"0.1 s before the end of a 0.5 s fade to black: {black}, not a fifth of white"
PY

layers() { "$probe" layers "$1" | python3 -c '
import json, sys
for line in sys.stdin:
    l = json.loads(line)
    if not l["backdrop"]:
        print(l["fadeOut"], l["transition"], l["steady"], l["cursor"], l["moreMasks"])'; }
harness_expect "probe, sound fade only" "$(layers "$media/sound.json")" "0.0 None None False 0"
harness_expect "probe, fade to black" "$(layers "$media/black.json")" "0.5 None None False 0"
harness_expect "probe, bad values" "$(layers "$media/bad.json")" "0.5 None None False 0"
"$probe" layers "$media/nothing.json" 2>/dev/null && harness_fail "the probe read a missing file"

# The editor opens the bad project, answers, and keeps each value until a command replaces it.
editor_start QT_QPA_PLATFORM=xcb -- "$media/bad.json"
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 1"
clip="$(harness_get "$(harness_ask state)" mainClips.0)"
harness_click "clip-$clip"
harness_wait_state selection "$clip"
harness_click ctx-more
harness_click ctx-transition
harness_wait_state tool Transition
harness_poll map '"transition-none" in m["items"] and "transition-left" not in m["items"]' \
  >/dev/null || harness_fail "an unreadable transition does not show as none"
python3 - "$(harness_ask project)" "$clip" <<'PY' || harness_fail "the editor changed the values it can't read"
import json, sys
c = json.loads(sys.argv[1])["clips"]
c = c if isinstance(c, dict) else {x["id"]: x for x in c}
v = c[sys.argv[2]]
assert v["transitionIn"] == 7 and v["effect"] == "glitch" and v["steady"] == 5, v
assert v["moreMasks"] == [3, "mask"] and v["fadeToBlack"] == 0.5 and v["fadeOut"] == 2.0, v
PY
harness_stop
echo "clip layers: ok"
