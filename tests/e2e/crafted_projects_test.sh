#!/usr/bin/env bash
# Project files made to hurt, each opened from the command line in the real editor: compounds
# that hold themselves (directly, through a second compound, twenty times over), a bleep of
# 1e9 s, 100000 frames a second, a 65535x2 frame, a clip at 1e9 s with the Words drawer open,
# and a 70 MB file. Within 10 s each answers the automation port and shows its notice; it
# plays for 2 s and exports (or refuses with its message); the program stays under 1 GB
# resident while it opens, plays and exports the file, and is still running at the end.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg python3 xdotool dbus-send
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
out="$HARNESS_TMP/out"
mkdir -p "$media" "$out"
editor_video "$media/talk.mp4" 4
harness_fake_portal FAKE_PORTAL_SAVE="$out/crafted.mp4"

python3 - "$media" <<'PY'
import json, os, sys
media = sys.argv[1]
talk = os.path.join(media, "talk.mp4")
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
crop = {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}

def track(tid, kind, name):
    return {"id": tid, "kind": kind, "name": name, "muted": False, "solo": False,
            "locked": False, "hidden": False}

def clip(cid, track_id, start, duration, asset):
    return {"type": "media", "id": cid, "trackId": track_id, "start": start,
            "duration": duration, "assetId": asset, "sourceIn": 0.0, "speed": 1.0,
            "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0, "audioMuted": False,
            "transform": transform, "crop": crop}

def compound_asset(key, name):
    return {"id": "compound:" + key, "kind": "video", "name": name, "duration": 4.0,
            "hasAudio": False, "src": "local:compound"}

def project(pid, clips, extra_assets=None, **top):
    assets = {"a1": {"id": "a1", "kind": "video", "name": "talk.mp4", "duration": 4.0,
                     "width": 320, "height": 240, "hasAudio": True, "src": talk}}
    assets.update(extra_assets or {})
    p = {"schemaVersion": 1, "id": pid, "name": pid,
         "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
         "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
         "assets": assets,
         "tracks": [track("top0000001", "video", "Top"), track("video00001", "video", "Video 1"),
                    track("audio00001", "audio", "Audio 1")],
         "clips": {"talk000001": clip("talk000001", "video00001", 0.0, 4.0, "a1"), **clips}}
    p.update(top)
    return p

def entry(name, inner):
    return {"name": name, "tracks": [track("video00001", "video", "Video 1")],
            "clips": inner}

def write(name, p):
    json.dump(p, open(os.path.join(media, name + ".tavelin"), "w"))

loop_clip = clip("loop000001", "top0000001", 0.0, 4.0, "compound:K")
write("self_direct", project("selfdirect", {"outer00001": loop_clip},
      {"compound:K": compound_asset("K", "Loop")},
      compounds={"K": entry("Loop", [clip("in00000001", "video00001", 0, 4, "a1"),
                                     clip("me00000001", "video00001", 0, 4, "compound:K")])}))
write("self_through", project("selfthrough", {"outer00001": loop_clip},
      {"compound:K": compound_asset("K", "Loop"), "compound:B": compound_asset("B", "Back")},
      compounds={"K": entry("Loop", [clip("b000000001", "video00001", 0, 4, "compound:B")]),
                 "B": entry("Back", [clip("k000000001", "video00001", 0, 4, "compound:K")])}))
write("self_twenty", project("selftwenty", {"outer00001": loop_clip},
      {"compound:K": compound_asset("K", "Loop")},
      compounds={"K": entry("Loop", [clip("me%08d" % i, "video00001", 0, 4, "compound:K")
                                     for i in range(20)])}))
write("bleep", project("bleeplong", {"bleep00001": {
    "type": "bleep", "id": "bleep00001", "trackId": "audio00001", "start": 1.0,
    "duration": 1e9, "sound": "quack", "mute": "main"}}))
fps = project("fpsfast", {})
fps["settings"]["fps"] = 100000
write("fps", fps)
aspect = project("aspectwide", {})
aspect["settings"]["aspect"] = "65535x2"
write("aspect", aspect)
words = [{"text": w, "start": 0.3 + 0.5 * i, "end": 0.6 + 0.5 * i}
         for i, w in enumerate(["one", "two", "three", "four"])]
write("far", project("farclip", {"far0000001": clip("far0000001", "video00001", 1e9, 4.0, "a1")},
      transcripts={"a1": {"words": words}}, view={"panel": "words"}))
PY
# 70 MB: a project padded past what any project file holds.
python3 - "$media/huge.tavelin" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write('{"schemaVersion": 1, "id": "huge", "name": "' + "x" * (70 << 20) + '"}')
PY

frame_notice_start="This project's frame rate or size is more than a video can hold"
loop_notice="\"Loop\" holds a copy of itself, so it can't be played. It's left out of the preview and the export."
harness_xvfb 1600x1000x24

# A sanitized program holds freed memory in quarantine and keeps shadow memory beside it.
memory_factor=1
[ -z "${TAVELIN_SANITIZED:-}" ] || memory_factor=3
resident_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$HARNESS_PID/status"; }
check_alive() {  # WHAT [LIMIT-KB]
  kill -0 "$HARNESS_PID" 2>/dev/null || harness_fail "$1: the editor ended"
  local kb
  kb="$(resident_kb)"
  [ "${kb:-0}" -lt $((${2:-1048576} * memory_factor)) ] || harness_fail "$1: resident memory ${kb} kB"
  if ((kb > peak_kb)); then peak_kb=$kb; fi
  if [ -z "${2:-}" ] && ((kb > opened_kb)); then opened_kb=$kb; fi
}
# While it exports; kept apart so the figure printed for opening and playing leaves it out.
export_limit=1048576

# crafted FILE NOTICE EXPORT: NOTICE is the start of the notice the file shows ("" for none,
# "home" when the file is refused); EXPORT is "done" (it exports to its end) or "stop" (its
# timeline is far too long to wait for: the export starts, renders, and is stopped).
crafted() {
  local file="$1" notice="$2" export_how="$3" s seen="" started=$SECONDS
  peak_kb=0 opened_kb=0
  editor_start QT_QPA_PLATFORM=xcb -- "$media/$file.tavelin"
  # The port answers and the notice shows within 10 s of the start.
  while ((SECONDS - started < 10)); do
    if s="$(harness_ask state 2>/dev/null)" && [ -n "$s" ]; then
      if [ -z "$notice" ] || [[ "$(harness_get "$s" notice)" == "$notice"* ]]; then
        seen=yes
        break
      fi
    fi
    sleep 0.2
  done
  [ -n "$seen" ] || harness_fail "$file: within 10 s: $(harness_ask state)"
  check_alive "$file: opened"
  if [ "$export_how" = home ]; then
    harness_expect "$file: the screen" "$(harness_state screen)" Home
    for _ in $(seq 10); do check_alive "$file: on Home"; sleep 0.2; done
    harness_stop
    return
  fi
  harness_wait_state screen Editor
  # Two seconds of playback.
  read -r x y <<<"$(harness_point_of timeline 0.5 0.5)"
  harness_press "$x" "$y" space
  harness_wait_state playing true
  for _ in $(seq 10); do check_alive "$file: playing"; sleep 0.2; done
  harness_expect "$file: still playing" "$(harness_state playing)" true
  harness_keys space
  harness_wait_state playing false
  # The export.
  # At 480 lines: the picture pipeline's own working set at larger sizes is not what this
  # test measures.
  harness_keys ctrl+e
  harness_wait_state export.phase choose
  harness_click export-more
  harness_click quality-480
  harness_wait_state exportSide 480
  harness_click export-go
  if [ "$export_how" = stop ]; then
    harness_wait_state export.phase rendering
    for _ in $(seq 10); do check_alive "$file: exporting" "$export_limit"; sleep 0.2; done
    harness_click export-x
    harness_click export-stop-close
    harness_wait_state export null
  else
    local phase=""
    for _ in $(seq 600); do
      phase="$(harness_state export.phase)"
      [ "$phase" = done ] || [ "$phase" = failed ] && break
      check_alive "$file: exporting" "$export_limit"
      sleep 0.1
    done
    harness_expect "$file: the export" "$phase" done
  fi
  check_alive "$file: at the end" "$export_limit"
  echo "$file: opened and played within $((opened_kb / 1024)) MB, at most $((peak_kb / 1024)) MB in all"
  harness_stop
}

crafted self_direct "$loop_notice" done
crafted self_through "$loop_notice" done
crafted self_twenty "$loop_notice" done
crafted bleep "" stop
crafted fps "$frame_notice_start" done
crafted aspect "$frame_notice_start" done
crafted far "" stop
crafted huge "huge.tavelin isn't a Tavelin project, or it's damaged." home
echo "ok"
