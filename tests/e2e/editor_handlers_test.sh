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

harness_wait_expr "len(s['mainClips']) == 3 and s['screen'] == 'Editor' and s['zoom'] != 28.0"

# Space plays at the wall clock's pace (no sound device here), Space stops.
key Home space
harness_wait_expr "s['playing']"
within "Space plays" "$(rate)" 0.6 1.6
key space
harness_wait_expr "not s['playing']"
key Home l l l
harness_wait_expr "s['playing']"
within "l l l plays four times as fast" "$(rate)" 2.6 5.5
key k
harness_wait_expr "not s['playing']"

# B dragged up over the stage and let go there: one undo step.
read -r px py <<<"$(harness_point_of clip-clipB 0.5 0.5)"
read -r _ sy <<<"$(harness_point_of stage 0.5 0.5)"
xdotool mousemove --window "$wid" --sync "$px" "$py" mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove --window "$wid" --sync $((px + step * 10)) $((py - step * (py - sy) / 6))
done
xdotool mouseup 1
harness_wait_expr "s['undo'] == 1"
moved="$(harness_ask project | python3 -c 'import json,sys
c = json.load(sys.stdin)["clips"]; c = c if isinstance(c, list) else list(c.values())
print([x for x in c if x["id"] == "clipB"][0]["start"])')"
python3 -c "import sys; sys.exit(not ($moved > 22.0))" || harness_fail "B stayed at $moved"
key ctrl+z
# Saved, so the save's stamp of "updatedAt" can't fall between the two looks below.
harness_wait_expr "s['undo'] == 0 and s['saved']"

# Dragged, then Esc while the button is still down: nothing changes, nothing to undo.
# The undo's frame may not be drawn yet: B is pressed once the map shows it back in place.
where="$(harness_poll map "$HARNESS_POINT == a[3]" "$HARNESS_POINT" clip-clipB 0.5 0.5 "$px $py")" ||
  harness_fail "B is not back at $px $py after the undo: ${where#last: }"
harness_ask project >"$HARNESS_TMP/before.json"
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
[ "$(harness_state undo)" = 0 ] || harness_fail "Esc during the drag left an undo step"

# The divider dragged up 100 px: the timeline grows by 100 and ui.json is written at the end.
ui="$HARNESS_HOME/ui.json"
rm -f "$ui"
# The timeline's height in screen pixels, from one map: its top and bottom from one frame.
height='(lambda b, k: int((b[1] + b[3]) * k) - int(b[1] * k))(m["items"]["timeline"], m["scale"])'
th="$(harness_poll map "$height > 0" "$height")" || harness_fail "no timeline in the map"
read -r cx cy <<<"$(harness_point_of timeline-divider 0.5 0.5)"
xdotool mousemove --window "$wid" --sync "$cx" "$cy" mousedown 1
for step in 20 40 60 80 100; do xdotool mousemove --window "$wid" --sync "$cx" $((cy - step)); done
harness_press "$cx" $((cy - 100))
[ ! -e "$ui" ] || harness_fail "ui.json was written during the drag"
xdotool mouseup 1
# The frame with the new height may come after the release has been handled.
th2="$(harness_poll map "$height == int(a[0])" "$height" $((th + 100)))" ||
  harness_fail "the timeline is ${th2#last: } px high, wanted $((th + 100))"
end=$((SECONDS + HARNESS_WAIT))
until [ -f "$ui" ]; do
  ((SECONDS < end)) || harness_fail "ui.json was not written at the release"
  sleep 0.1
done
python3 - "$ui" <<'PY' || harness_fail "ui.json does not hold the new height: $(cat "$ui")"
import json, sys
assert isinstance(json.load(open(sys.argv[1])).get("timelineHeight"), (int, float))
PY
harness_stop
echo "ok"
