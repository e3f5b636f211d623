#!/usr/bin/env bash
# The editor's keys and window-wide drags under a real pointer, on a project written here of
# three made-up clips: Space and the shuttle play at their speeds, a clip dragged over the
# stage still commits once, Esc before the release leaves the project as it was, and the
# timeline's divider keeps its height in ui.json only once the button is let go.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
command -v ffmpeg >/dev/null || harness_fail "missing ffmpeg"

media="$HARNESS_TMP/media"
mkdir -p "$media"
editor_video "$media/a.mp4" 20
ffmpeg -loglevel error -y -f lavfi -i "color=red:size=320x240:rate=30:duration=6" \
  -pix_fmt yuv420p "$media/b.mp4"
editor_store_opened "$media/a.mp4"
python3 - "$EDITOR_STORED" "$media" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
media = sys.argv[2]
p["settings"]["magnetic"] = False
p.pop("view", None)
a = next(iter(p["clips"].values()))
b_asset = dict(p["assets"][a["assetId"]], id="assetB", name="b.mp4", src=media + "/b.mp4",
               hasAudio=False, duration=6.0)
p["assets"]["assetB"] = b_asset
p["clips"]["clipB"] = dict(a, id="clipB", assetId="assetB", start=22.0, duration=6.0)
# C far out, so that playing four times as fast from 0 is still going when it is measured.
p["clips"]["clipC"] = dict(a, id="clipC", assetId="assetB", start=300.0, duration=6.0)
json.dump(p, open(media + "/two.tavelin", "w"))
PY

editor_start QT_QPA_PLATFORM=xcb -- "$media/two.tavelin"
wid="$(harness_window)"
state() { harness_get "$(harness_ask state)" "$1"; }
wait_state() {  # EXPR over the state s
  local s
  for _ in $(seq 300); do
    s="$(harness_ask state)"
    python3 -c 'import json,sys; s=json.loads(sys.argv[1]); sys.exit(0 if eval(sys.argv[2]) else 1)' \
      "$s" "$1" && return 0
    sleep 0.1
  done
  harness_fail "state never met: $1 (last: $s)"
}
box() {  # ID: x y w h of a map item in screen pixels
  local map
  for _ in $(seq 300); do
    map="$(harness_ask map)"
    if python3 -c 'import json,sys
m = json.loads(sys.argv[1]); b = m["items"].get(sys.argv[2]); s = m["scale"]
if not b or b[2] <= 0: sys.exit(1)
print(*(int(v * s) for v in b[:4]))' "$map" "$1"; then return 0; fi
    sleep 0.1
  done
  harness_fail "no element $1 in the map"
}
key() { xdotool windowfocus --sync "$wid"; xdotool key --delay 20 "$@"; }
# Playhead seconds gained per wall second over two seconds of playing; each reading is timed
# at the middle of its question and answer, so a slow answer does not count as playing time.
rate() {
  python3 - "$HARNESS_PORT" <<'PY'
import json, socket, sys, time
def playhead():
    before = time.monotonic()
    with socket.create_connection(("127.0.0.1", int(sys.argv[1]))) as c:
        c.sendall(b"state\n")
        s = json.loads(c.makefile().readline())
    return (before + time.monotonic()) / 2, s["playhead"], s["playing"]
t0, p0, _ = playhead()
time.sleep(2)
t1, p1, playing = playhead()
print((p1 - p0) / (t1 - t0) if playing else "stopped")
PY
}
within() {  # WHAT GOT LOW HIGH
  python3 -c "import sys; sys.exit(not ($3 <= $2 <= $4))" || harness_fail "$1: $2 not in $3..$4"
}

wait_state "len(s['mainClips']) == 3 and s['screen'] == 'Editor' and s['zoom'] != 28.0"

# Space plays at the wall clock's pace (no sound device here), Space stops.
key Home space
wait_state "s['playing']"
within "Space plays" "$(rate)" 0.6 1.6
key space
wait_state "not s['playing']"
key Home l l l
wait_state "s['playing']"
within "l l l plays four times as fast" "$(rate)" 2.6 5.5
key k
wait_state "not s['playing']"

# B dragged up over the stage and let go there: one undo step.
read -r bx by bw bh <<<"$(box clip-clipB)"
read -r sx sy sw sh <<<"$(box stage)"
px=$((bx + bw / 2)) py=$((by + bh / 2))
xdotool mousemove --window "$wid" --sync "$px" "$py" mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove --window "$wid" --sync $((px + step * 10)) $((py - step * (py - sy - sh / 2) / 6))
done
xdotool mouseup 1
wait_state "s['undo'] == 1"
moved="$(harness_ask project | python3 -c 'import json,sys
c = json.load(sys.stdin)["clips"]; c = c if isinstance(c, list) else list(c.values())
print([x for x in c if x["id"] == "clipB"][0]["start"])')"
python3 -c "import sys; sys.exit(not ($moved > 22.0))" || harness_fail "B stayed at $moved"
key ctrl+z
wait_state "s['undo'] == 0"

# Dragged, then Esc while the button is still down: nothing changes, nothing to undo.
harness_ask project >"$HARNESS_TMP/before.json"
read -r bx by bw bh <<<"$(box clip-clipB)"
px=$((bx + bw / 2)) py=$((by + bh / 2))
xdotool mousemove --window "$wid" --sync "$px" "$py" mousedown 1
for step in 20 40 60 80; do xdotool mousemove --window "$wid" --sync $((px + step)) "$py"; done
xdotool key Escape
xdotool mousemove --window "$wid" --sync $((px + 100)) "$py"
xdotool mouseup 1
# The release is seen once the pointer is reported where it let go.
harness_press $((px + 101)) "$py"
harness_ask project >"$HARNESS_TMP/after.json"
cmp -s "$HARNESS_TMP/before.json" "$HARNESS_TMP/after.json" ||
  harness_fail "Esc during the drag changed the project"
[ "$(state undo)" = 0 ] || harness_fail "Esc during the drag left an undo step"

# The divider dragged up 100 px: the timeline grows by 100 and ui.json is written at the end.
ui="$HARNESS_HOME/ui.json"
rm -f "$ui"
read -r tx ty tw th <<<"$(box timeline)"
read -r dx dy dw dh <<<"$(box timeline-divider)"
cx=$((dx + dw / 2)) cy=$((dy + dh / 2))
xdotool mousemove --window "$wid" --sync "$cx" "$cy" mousedown 1
for step in 20 40 60 80 100; do xdotool mousemove --window "$wid" --sync "$cx" $((cy - step)); done
harness_press "$cx" $((cy - 100))
[ ! -e "$ui" ] || harness_fail "ui.json was written during the drag"
xdotool mouseup 1
for _ in $(seq 100); do [ -f "$ui" ] && break; sleep 0.1; done
read -r _ _ _ th2 <<<"$(box timeline)"
[ "$th2" = $((th + 100)) ] || harness_fail "the timeline is $th2 px high, wanted $((th + 100))"
python3 - "$ui" <<'PY' || harness_fail "ui.json does not hold the new height: $(cat "$ui")"
import json, sys
assert isinstance(json.load(open(sys.argv[1])).get("timelineHeight"), (int, float))
PY
harness_stop
echo "ok"
