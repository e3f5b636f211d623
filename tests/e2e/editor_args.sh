# Sourced after harness.sh by the editor's end-to-end tests: the harness's start with
# arguments for the program, and media made at test time.

# editor_start [VAR=VALUE ...] -- [ARGUMENT ...]: like harness_start, offscreen. With
# EDITOR_UNPRIVILEGED=1 a root caller runs the program as "nobody", for whom permissions hold.
editor_start() {
  harness_start_at_free_port editor_launch "$@"
  HARNESS_PID="$HARNESS_LAUNCHED_PID"
}

# One start of editor_start's at $HARNESS_PORT, in a home of its own.
editor_launch() {  # [VAR=VALUE ...] -- [ARGUMENT ...]
  local envs=() a
  while [ $# -gt 0 ]; do
    a="$1"; shift
    [ "$a" = -- ] && break
    envs+=("$a")
  done
  HARNESS_HOME="$(mktemp -d "$HARNESS_TMP/editor-XXXX")"
  mkdir -p "$HARNESS_HOME/data" "$HARNESS_HOME/cache" "$HARNESS_HOME/xdg-run"
  chmod 700 "$HARNESS_HOME/xdg-run"
  HARNESS_LOG="$HARNESS_HOME/stderr.log"
  HARNESS_DATA="$HARNESS_HOME/data"
  # A private sound server of the test (pulse.sh) is the editor's ALSA default too.
  if [ -n "${PULSE_DIR:-}" ] && [ -f "$PULSE_DIR/asoundrc" ]; then
    cp "$PULSE_DIR/asoundrc" "$HARNESS_HOME/.asoundrc"
  fi
  local run_as=()
  if [ "${EDITOR_UNPRIVILEGED:-}" = 1 ] && [ "$(id -u)" = 0 ]; then
    chmod 755 "$HARNESS_TMP"
    chown -R nobody:nogroup "$HARNESS_HOME"
    run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  "${run_as[@]}" env HOME="$HARNESS_HOME" XDG_CONFIG_HOME="$HARNESS_HOME/config" \
    XDG_DATA_HOME="$HARNESS_HOME/share" XDG_CACHE_HOME="$HARNESS_HOME/cache-xdg" \
    XDG_RUNTIME_DIR="$HARNESS_HOME/xdg-run" QT_QPA_PLATFORM=offscreen BREVEL_WINDOW=1440x900 \
    BREVEL_QA_PORT="$HARNESS_PORT" BREVEL_DATA_DIR="$HARNESS_DATA" \
    BREVEL_CACHE_DIR="$HARNESS_HOME/cache" BREVEL_NO_WELCOME=1 BREVEL_NO_UPDATE_CHECK=1 \
    OMP_WAIT_POLICY=passive BREVEL_TEST_FREE_SPACE_GB=100 "${envs[@]}" \
    "$HARNESS_BIN/tavelin" "$@" >"$HARNESS_HOME/stdout.log" 2>"$HARNESS_LOG" &
  HARNESS_PIDS+=($!)
  HARNESS_LAUNCHED_PID=$!
}

# editor_video PATH SECONDS [SIZE]: a small test video with sound.
editor_video() {
  ffmpeg -loglevel error -y -f lavfi -i "testsrc=size=${3:-320x240}:rate=30:duration=$2" \
    -f lavfi -i "sine=frequency=440:duration=$2" -pix_fmt yuv420p -shortest "$1"
}

# editor_close_notice: once the import has ended, closes the notice it left, which lies over
# the window's dialogs and menus.
editor_close_notice() {
  harness_wait_expr "s['importing'] == 0"
  harness_close_notice
}

# editor_stored_with TEXT: whether a stored project in the projects folder mentions TEXT.
editor_stored_with() {
  grep -lF "$1" "$HARNESS_DATA"/*.json >/dev/null 2>&1
}

# editor_store_opened FILE: opens FILE in the editor under the X server, waits until the
# project that holds it is stored, stops the editor and sets EDITOR_STORED to that project's
# path (no subshell: the X server and the editor stay the harness's to clean up).
editor_store_opened() {
  harness_xvfb
  editor_start QT_QPA_PLATFORM=xcb -- "$1"
  local end=$((SECONDS + HARNESS_WAIT))
  until editor_stored_with "$1" || ((SECONDS >= end)); do sleep 0.1; done
  harness_stop
  editor_stored_with "$1" || harness_fail "the project was not stored"
  EDITOR_STORED="$(grep -lF "$1" "$HARNESS_DATA"/*.json | head -1)"
}

# editor_one_clip_project FILE ID NAME [KEY=JSON ...]: a project file holding one 10-second
# clip of a file that is not there, with the extra top-level keys given.
editor_one_clip_project() {
  python3 - "$@" <<'PY'
import json, sys
path, pid, name = sys.argv[1:4]
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
project = {
    "schemaVersion": 1, "id": pid, "name": name,
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "1920x1080", "fps": 30, "background": "#000000"},
    "assets": {"a1": {"id": "a1", "kind": "video", "name": "talk.mp4", "duration": 10.0,
                      "hasAudio": True, "src": "/nowhere/talk.mp4"}},
    "tracks": [{"id": "video00001", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
    "clips": {"clip000001": {"type": "media", "id": "clip000001", "trackId": "video00001",
                             "start": 0.0, "duration": 10.0, "assetId": "a1", "sourceIn": 0.0,
                             "speed": 1.0, "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0,
                             "audioMuted": False, "transform": transform,
                             "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}}},
}
for extra in sys.argv[4:]:
    key, value = extra.split("=", 1)
    project[key] = json.loads(value)
json.dump(project, open(path, "w"))
PY
}

# editor_colours_at WINDOW NAME X,Y...: the window grabbed as NAME.png (kept in
# $TAVELIN_SHOT_DIR when that is set), then one "r g b" line for each point of it.
editor_colours_at() {
  local wid="$1" name="$2"
  shift 2
  local dir="${TAVELIN_SHOT_DIR:-$HARNESS_TMP}"
  mkdir -p "$dir"
  ffmpeg -loglevel error -y -f x11grab -window_id "$wid" -i "$DISPLAY" -frames:v 1 "$dir/$name.png"
  ffmpeg -loglevel error -y -i "$dir/$name.png" -f rawvideo -pix_fmt rgb24 "$HARNESS_TMP/$name.rgb"
  local width
  width="$(ffprobe -v error -select_streams v:0 -show_entries stream=width -of csv=p=0 \
    "$dir/$name.png")"
  python3 - "$HARNESS_TMP/$name.rgb" "$width" "$@" <<'PY'
import sys
data, width = open(sys.argv[1], "rb").read(), int(sys.argv[2])
for p in sys.argv[3:]:
    x, y = map(int, p.split(","))
    i = (y * width + x) * 3
    print(*data[i:i + 3])
PY
}

# editor_seek WINDOW T: the playhead to T seconds by a click on the ruler; waits until the
# view has it there and moves the pointer out of the way.
editor_seek() {
  local wid="$1" t="$2" ty zoom x0 scale
  read -r _ ty <<<"$(harness_point_of timeline 0 0)"
  harness_wait_expr "s['zoom'] > 0"
  read -r zoom x0 <<<"$(python3 -c "import json,sys; s=json.loads(sys.argv[1]); print(s['zoom'], s['timeX0'])" "$(harness_ask state)")"
  scale="$(harness_get "$(harness_ask map)" scale)"
  xdotool mousemove --window "$wid" --sync "$(python3 -c "print(int(($x0 + $t * $zoom) * $scale))")" $((ty + 12)) click 1
  harness_wait_expr "abs(s['playhead'] - $t) < 0.1"
  xdotool mousemove --window "$wid" --sync 5 5
}

# editor_near "r g b" "R G B": whether the colours are within 24 of each other in every channel.
editor_near() {
  python3 - "$1" "$2" <<'PY'
import sys
a, b = [list(map(int, v.split())) for v in sys.argv[1:3]]
sys.exit(0 if len(a) == 3 and all(abs(x - y) <= 24 for x, y in zip(a, b)) else 1)
PY
}

# editor_point ID FX FY: "x,y" in the window of the point at fractions of a map item's box.
editor_point() {
  harness_point_of "$1" "$2" "$3" | tr ' ' ','
}
