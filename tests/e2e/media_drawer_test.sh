#!/usr/bin/env bash
# The Media drawer in the real editor: an empty project shows the drop zone and no list; three
# files brought in through "import" are listed in the order they came, each with its picture,
# name and length; one click on a row adds nothing, a double click adds it at the playhead, "+"
# and the layers button act once, a right press opens the asset menu that Escape closes, and a
# row dragged over the main track shows its ghost and lands where the ghost was.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg dbus-send xdotool
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=3" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=3" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$media/clip.mp4"
ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=330:sample_rate=48000:duration=4" \
  -ac 2 "$media/song.wav"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=800x800" -frames:v 1 "$media/photo.png"
harness_fake_portal FAKE_PORTAL_OPEN="$media/clip.mp4:$media/song.wav:$media/photo.png" \
  FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"

harness_xvfb 1600x1000x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x900 --
harness_click start-blank
harness_click fmt-later
harness_wait_state screen Editor
harness_poll map '"media-drawer" in m["items"]' >/dev/null 2>&1 || harness_click rail-media
harness_poll map '"import" in m["items"] and "media-list" not in m["items"]' >/dev/null ||
  harness_fail "an empty project's drawer shows a list, or no Add button"
harness_shot media_drawer_empty

harness_click import
harness_wait_expr "s['importing'] == 0 and s['undo'] == 1 and len(s['mainClips']) == 2"
editor_close_notice
ids="$(harness_ask project | python3 -c '
import json, sys
p = json.load(sys.stdin)
assets = p["assets"] if isinstance(p["assets"], list) else list(p["assets"].values())
by = {a["name"]: a["id"] for a in assets}
print(by["clip.mp4"], by["song.wav"], by["photo.png"])')"
read -r video song photo <<<"$ids"

# The rows in import order, with their buttons; a sound gets no "on top".
python3 - "$(harness_ask map)" "$video" "$song" "$photo" <<'PY' || harness_fail "the media list"
import json, sys
m, ids = json.loads(sys.argv[1]), sys.argv[2:]
items = m["items"]
for i in ids:
    assert "asset-" + i in items and "add-" + i in items, i
assert "on-top-" + ids[0] in items and "on-top-" + ids[2] in items
assert "on-top-" + ids[1] not in items
tops = [items["asset-" + i][1] for i in ids]
assert tops == sorted(tops), tops
PY

# The video's picture has come in when its tile is no longer one flat colour.
tile_varies() {
  local box
  box="$(harness_get "$(harness_ask map)" "items.asset-$video")"
  python3 - "$box" "$(harness_get "$(harness_ask map)" scale)" "$DISPLAY" <<'PY'
import json, subprocess, sys
x, y, w, h = json.loads(sys.argv[1])[:4]
k = float(sys.argv[2])
# The tile is the row's first 44 px square, 6 px in.
left, top, side = int((x + 12) * k), int((y + 12) * k), int(30 * k)
raw = subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "x11grab", "-video_size",
                      f"{side}x{side}", "-i", f"{sys.argv[3]}+{left},{top}", "-frames:v", "1",
                      "-f", "rawvideo", "-pix_fmt", "gray", "-"], capture_output=True).stdout
sys.exit(0 if raw and max(raw) - min(raw) > 40 else 1)
PY
}
harness_until tile_varies || harness_fail "the video's row never showed its picture"
harness_shot media_drawer_rows

# One click chooses the row only; a double click adds the video at the playhead.
harness_click "asset-$video"
harness_keys
harness_expect "one click" "$(harness_state undo)" 1
# Away from the single click's spot, so its press can't pair with the first of these two.
xy="$(harness_point_of "asset-$video" 0.75 0.5)"
# The two clicks as close together as xdotool sends them: on a busy machine a longer pause
# between them can outlast the double-click time.
# shellcheck disable=SC2086
xdotool mousemove --window "$(harness_window)" $xy click --repeat 2 --delay 1 1
harness_wait_expr "s['undo'] == 2"
count_of() {  # ASSET
  harness_ask project | python3 -c '
import json, sys
p = json.load(sys.stdin)
clips = p["clips"] if isinstance(p["clips"], list) else list(p["clips"].values())
print(sum(c.get("assetId") == sys.argv[1] for c in clips))' "$1"
}
harness_expect "the double click's clips" "$(count_of "$video")" 2

# "+" and the layers button act once each.
harness_click "add-$song"
harness_wait_expr "s['undo'] == 3"
harness_expect "the song's clips" "$(count_of "$song")" 2
harness_click "on-top-$photo"
harness_wait_expr "s['undo'] == 4"
harness_expect "the photo's clips" "$(count_of "$photo")" 2

# A right press opens the asset menu at the pointer; Escape closes it and nothing changed.
harness_click "asset-$song" 3
harness_poll map '"menu-add-at-playhead" in m["items"] and "menu-remove-used-in-the-video" in m["items"]' \
  >/dev/null || harness_fail "the asset menu did not open"
harness_poll map '"menu-put-on-top-of-the-video" in m["items"]' >/dev/null ||
  harness_fail "the menu has no on-top row"
harness_shot media_drawer_menu
harness_keys Escape
harness_poll map '"menu-add-at-playhead" not in m["items"]' >/dev/null ||
  harness_fail "Escape left the asset menu open"
harness_expect "after the menu" "$(harness_state undo)" 4

# The photo's row dragged over the main track shows "drop-ghost" where it will land; let go,
# the new clip stands where the ghost was, in one undo step.
ids_of() {  # ASSET
  harness_ask project | python3 -c '
import json, sys
p = json.load(sys.stdin)
clips = p["clips"] if isinstance(p["clips"], list) else list(p["clips"].values())
print(" ".join(sorted(c["id"] for c in clips if c.get("assetId") == sys.argv[1])))' "$1"
}
had="$(ids_of "$photo")"
wid="$(harness_window)"
read -r rx ry <<<"$(harness_point_of "asset-$photo" 0.5 0.5)"
read -r tx _ <<<"$(harness_point_of timeline 0.7 0.5)"
read -r _ ty <<<"$(harness_point_of "clip-$(harness_get "$(harness_ask state)" mainClips.0)" 0.5 0.5)"
xdotool mousemove --window "$wid" --sync "$rx" "$ry" mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$wid" --sync $((rx + step * (tx - rx) / 8)) $((ry + step * (ty - ry) / 8))
done
ghost="$(harness_poll map '"drop-ghost" in m["items"]' 'm["items"]["drop-ghost"][0]')" ||
  harness_fail "no drop-ghost while a row is dragged over the track"
harness_shot media_drop_ghost
xdotool mouseup 1
harness_wait_expr "s['undo'] == 5"
new="$(comm -13 <(tr ' ' '\n' <<<"$had") <(ids_of "$photo" | tr ' ' '\n'))"
[ -n "$new" ] || harness_fail "the drop added no clip of the photo"
harness_poll map 'abs(m["items"]["clip-" + a[0]][0] - float(a[1])) <= 2' '' "$new" "$ghost" \
  >/dev/null || harness_fail "the dropped clip is not where its ghost was ($ghost)"
harness_poll map '"drop-ghost" not in m["items"]' >/dev/null || harness_fail "the ghost stayed"
harness_stop
echo ok
