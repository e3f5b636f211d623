#!/usr/bin/env bash
# Bringing media in, end to end: a video, a song and a square photo given at start become one
# undo step of three clips framed to a frame the video chose; the Media drawer's "Add" brings
# two more files into the media only; four text files change nothing and get one notice; a
# named pipe among the files never holds the import or the window.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg dbus-send xdotool mkfifo
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=2" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=2" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$media/clip.mp4"
ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=330:sample_rate=48000:duration=3" \
  -ac 2 "$media/song.wav"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=1080x1080" -frames:v 1 "$media/square.png"
cp "$media/square.png" "$media/second.png"
cp "$media/song.wav" "$media/third.wav"
for i in 1 2 3 4; do echo "words $i" >"$media/note$i.txt"; done
mkfifo "$media/pipe"

has_owner() {  # NAME
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q "boolean true"
}
portal=""
# The fake file window answers every OpenFile with the given files.
portal_answers() {  # PATH:PATH...
  if [ -n "$portal" ]; then
    kill -TERM "$portal"
    wait "$portal" 2>/dev/null || true
    harness_until eval '! has_owner org.freedesktop.portal.Desktop' ||
      harness_fail "the fake portal kept its name"
  fi
  FAKE_PORTAL_OPEN="$1" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log" \
    "$HARNESS_BIN/tavelin_fake_portal" 2>"$HARNESS_TMP/portal.err" &
  portal=$!
  HARNESS_PIDS+=($portal)
  harness_until has_owner org.freedesktop.portal.Desktop ||
    harness_fail "the fake portal did not take its name: $(cat "$HARNESS_TMP/portal.err")"
}
portal_answers "$media/second.png:$media/third.wav"

harness_xvfb 1600x1000x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x900 \
  BREVEL_OPEN="$media/clip.mp4,$media/song.wav,$media/square.png" --
harness_wait_expr "s['screen'] == 'Editor' and s['importing'] == 0 and s['undo'] == 1"
s="$(harness_ask state)"
harness_expect name "$(harness_get "$s" name)" clip
harness_expect aspect "$(harness_get "$s" aspect)" Landscape
harness_expect framingOffer "$(harness_get "$s" framingOffer)" true
harness_expect notice "$(harness_get "$s" notice)" "Project set to 16:9 to match your video."
harness_poll map '"notice-change-format" in m["items"]' >/dev/null ||
  harness_fail "no Change format button beside the notice"
python3 - "$(harness_ask project)" "$media" <<'PY' || harness_fail "the imported project"
import json, os, sys
p, media = json.loads(sys.argv[1]), sys.argv[2]
assets = p["assets"] if isinstance(p["assets"], list) else list(p["assets"].values())
by_name = {a["name"]: a for a in assets}
assert sorted(by_name) == ["clip.mp4", "song.wav", "square.png"], sorted(by_name)
for order, name in enumerate(["clip.mp4", "song.wav", "square.png"]):
    a = by_name[name]
    assert a["importOrder"] == order, (name, a)
    assert a["size"] == os.path.getsize(os.path.join(media, name)), (name, a)
    assert ("fps" in a) == (name == "clip.mp4"), (name, a)
assert "width" not in by_name["song.wav"] and "height" not in by_name["song.wav"]
clips = p["clips"] if isinstance(p["clips"], list) else list(p["clips"].values())
ids = {a["id"]: a["name"] for a in assets}
tracks = {t["id"]: t["kind"] for t in p["tracks"]}
placed = {ids[c["assetId"]]: c for c in clips}
assert sorted(placed) == sorted(by_name), placed
assert tracks[placed["song.wav"]["trackId"]] == "audio"
assert placed["clip.mp4"]["trackId"] == placed["square.png"]["trackId"]
assert placed["square.png"]["start"] >= placed["clip.mp4"]["start"] + 1.9
assert placed["clip.mp4"]["autoFrame"] == "fill" and placed["clip.mp4"]["fillsFrame"] is True
assert placed["square.png"]["autoFrame"] == "blur" and placed["square.png"]["blurFill"] is True
PY
wid="$(harness_window)"
ffmpeg -loglevel error -y -f x11grab -window_id "$wid" -i "$DISPLAY" -frames:v 1 \
  "$HARNESS_TMP/imported.png"
if [ -n "${IMPORT_SHOT_DIR:-}" ]; then cp "$HARNESS_TMP/imported.png" "$IMPORT_SHOT_DIR/"; fi
harness_keys ctrl+z
harness_wait_expr "s['duration'] == 0 and s['undo'] == 0"
harness_keys ctrl+y
harness_wait_expr "s['undo'] == 1 and len(s['mainClips']) == 2"

# The Media drawer's Add: a project with clips gets the files in its media only.
harness_click rail-media
harness_click import
harness_wait_state notice "Added 2 files to your media. Click + on a file to put it on the timeline."
harness_expect mainClips "$(harness_state mainClips | python3 -c 'import json,sys; print(len(json.load(sys.stdin)))')" 2
harness_poll map 'sum(k.startswith("asset-") for k in m["items"]) == 5' >/dev/null ||
  harness_fail "the media list does not show five files"
ffmpeg -loglevel error -y -f x11grab -window_id "$wid" -i "$DISPLAY" -frames:v 1 \
  "$HARNESS_TMP/media_drawer.png"
if [ -n "${IMPORT_SHOT_DIR:-}" ]; then cp "$HARNESS_TMP/media_drawer.png" "$IMPORT_SHOT_DIR/"; fi
undo="$(harness_state undo)"

# Four files that are no media: one notice, nothing changed.
portal_answers "$media/note1.txt:$media/note2.txt:$media/note3.txt:$media/note4.txt"
harness_click import
harness_wait_state notice "Couldn't open 4 files. They may not be videos, photos or audio."
harness_expect undo "$(harness_state undo)" "$undo"

# A named pipe among the files is unreadable without being opened: the import ends and the
# window answers throughout.
portal_answers "$media/pipe:$media/note1.txt:$media/second.png:$media/third.wav"
harness_click import
python3 - "$HARNESS_PORT" <<'PY' || harness_fail "the window stopped answering while files were read"
import json, socket, sys, time
port = int(sys.argv[1])
end = time.monotonic() + 30
while True:
    t = time.monotonic()
    with socket.create_connection(("127.0.0.1", port), timeout=20) as c:
        c.sendall(b"state\n")
        s = json.loads(c.makefile().readline())
    assert time.monotonic() - t < 1.0, "state took over a second"
    if s["notice"] == "Couldn't open 2 files. They may not be videos, photos or audio.":
        assert s["importing"] == 0, s["importing"]
        break
    assert time.monotonic() < end, s["notice"]
    time.sleep(0.05)
PY
harness_stop
echo ok
