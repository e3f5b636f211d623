#!/usr/bin/env bash
# Beats, bleeps and background noise in the real editor, on projects made at run time and
# opened from the command line. In Simple mode the Beats panel finds the beat of a 120 BPM
# click track, cuts three clips of the main track to every second beat and clears the beat
# markers only, and a run on a song that is a named pipe nobody writes to yet shows its busy
# text and is cancelled with the markers left as they were; in Advanced mode "noise-light" listens to a clip with pink noise under a tone
# and reduces it; a second listening, held by a source that is a named pipe nobody writes to
# yet, shows its busy text and is cancelled, and the clip stays as it was; a selected bleep
# shows its section once, in the inspector, and its "quack" chip changes its sound.
# TAVELIN_SHOT_DIR, when set, keeps the screenshots.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"

media="$HARNESS_TMP/media"
mkdir -p "$media"
ffmpeg -loglevel error -y -f lavfi -i "testsrc=size=320x240:rate=30:duration=20" \
  -pix_fmt yuv420p "$media/picture.mp4"
ffmpeg -loglevel error -y -f lavfi \
  -i "aevalsrc=if(lt(mod(t\,0.5)\,0.03)\,0.8*sin(2*PI*1000*t)\,0)|if(lt(mod(t\,0.5)\,0.03)\,0.8*sin(2*PI*1000*t)\,0):s=44100:d=20" \
  -c:a pcm_s16le "$media/clicks.wav"
ffmpeg -loglevel error -y -f lavfi -i "testsrc=size=320x240:rate=30:duration=8" \
  -f lavfi -i "sine=frequency=440:duration=8:sample_rate=48000" \
  -f lavfi -i "anoisesrc=duration=8:color=pink:amplitude=0.05:sample_rate=48000" \
  -filter_complex "[1:a][2:a]amix=inputs=2:normalize=0[a]" -map 0:v -map "[a]" \
  -pix_fmt yuv420p -c:a pcm_s16le "$media/noisy.mov"

# A run can't finish before its pipe gets a writer, so its busy bar is there to see.
mkfifo "$media/hum.wav" "$media/live.wav"

python3 - "$media/beats.tavelin" "$media/sound.tavelin" "$media/picture.mp4" \
  "$media/clicks.wav" "$media/noisy.mov" "$media/hum.wav" "$media/live.wav" <<'PY'
import json, sys
beats_file, sound_file, picture, clicks, noisy, hum, live = sys.argv[1:]
transform = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
crop = {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}
def clip(id, track, start, duration, asset, source_in=0.0):
    return {"type": "media", "id": id, "trackId": track, "start": start, "duration": duration,
            "assetId": asset, "sourceIn": source_in, "speed": 1.0, "volume": 1.0,
            "fadeIn": 0.0, "fadeOut": 0.0, "audioMuted": False, "transform": transform,
            "crop": crop}
def track(id, kind, name):
    return {"id": id, "kind": kind, "name": name, "muted": False, "solo": False,
            "locked": False, "hidden": False}
def asset(id, kind, name, src, duration, audio, w=None):
    a = {"id": id, "kind": kind, "name": name, "duration": duration, "hasAudio": audio,
         "src": src}
    if w:
        a["width"], a["height"] = 320, 240
    return a
def project(id, name, assets, tracks, clips, markers=()):
    return {"schemaVersion": 1, "id": id, "name": name,
            "createdAt": "2026-01-01T00:00:00.000Z", "updatedAt": "2026-01-01T00:00:00.000Z",
            "settings": {"aspect": "16:9", "fps": 30, "background": "#000000",
                         "magnetic": True},
            "assets": assets, "tracks": tracks, "clips": clips, "markers": list(markers)}
json.dump(project(
    "beats00001", "Beats",
    {"v": asset("v", "video", "picture.mp4", picture, 20.0, False, True),
     "song": asset("song", "audio", "clicks.wav", clicks, 20.0, True),
     "live": asset("live", "audio", "live.wav", live, 20.0, True)},
    [track("video00001", "video", "Video 1"), track("audio00001", "audio", "Music"),
     track("audio00002", "audio", "Live")],
    {"clipa00001": clip("clipa00001", "video00001", 0.0, 1.3, "v"),
     "clipb00001": clip("clipb00001", "video00001", 1.3, 1.3, "v", 5.0),
     "clipc00001": clip("clipc00001", "video00001", 2.6, 1.3, "v", 10.0),
     "song000001": clip("song000001", "audio00001", 0.0, 20.0, "song"),
     "live000001": clip("live000001", "audio00002", 0.0, 20.0, "live")},
    [{"id": "mine000001", "time": 7.0, "label": "Mine", "color": "#3080ff"}]),
    open(beats_file, "w"))
json.dump(project(
    "sound00001", "Sound",
    {"n": asset("n", "video", "noisy.mov", noisy, 8.0, True, True),
     "h": asset("h", "audio", "hum.wav", hum, 3.0, True)},
    [track("video00001", "video", "Video 1"), track("audio00001", "audio", "Bleeps")],
    {"noisy00001": clip("noisy00001", "video00001", 0.0, 8.0, "n"),
     "hum0000001": clip("hum0000001", "audio00001", 4.0, 3.0, "h"),
     "bleep00001": {"type": "bleep", "id": "bleep00001", "trackId": "audio00001",
                    "start": 2.0, "duration": 0.5, "sound": "tone", "mute": "main"}}),
    open(sound_file, "w"))
PY

# A field of a clip in the project reply, as compact JSON (null when absent): CLIP FIELD
clip_json() {
  harness_ask project | python3 -c '
import json, sys
c = json.load(sys.stdin)["clips"]
c = c if isinstance(c, dict) else {x["id"]: x for x in c}
print(json.dumps(c[sys.argv[1]].get(sys.argv[2]), separators=(",", ":")))' "$1" "$2"
}
has_items() {  # ID...
  harness_poll map "all(k in m['items'] for k in a)" "" "$@" >/dev/null ||
    harness_fail "missing one of $*: $(harness_ask map)"
}

harness_xvfb 1440x900x24

# Simple mode: the Beats panel on the song.
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODE=simple -- "$media/beats.tavelin"
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 3"
editor_close_notice
harness_click clip-song000001
harness_wait_state selection song000001
harness_click ctx-more
harness_click ctx-beats
harness_wait_state tool Beats
has_items find-beats
harness_click find-beats
harness_wait_expr "(s['notice'] or '').startswith('Marked ') and s['notice'].endswith(' BPM). Clips now snap to them.')"
harness_ask project | python3 -c '
import json, sys
markers = json.load(sys.stdin)["markers"]
beats = [m for m in markers if m.get("beat") is True]
assert len(beats) >= 30, beats
for m in beats:
    assert m["label"] == "Beat" and m["color"] == "#ffb020", m
    assert abs(m["time"] * 30 - round(m["time"] * 30)) < 1e-6, m
times = [m["time"] for m in beats]
assert times == sorted(times), times
gaps = [b - a for a, b in zip(times, times[1:])]
assert all(abs(g - 0.5) <= 0.05 for g in gaps), gaps
assert [m["label"] for m in markers if not m.get("beat")] == ["Mine"], markers
' || harness_fail "beat markers: $(harness_ask project)"
has_items beats-every-1 beats-every-2 beats-every-4 beats-clear
harness_shot beats-panel
undo="$(harness_state undo)"
harness_click beats-every-2
harness_wait_state notice "3 clips now cut on the beat."
harness_wait_state undo $((undo + 1))
harness_ask project | python3 -c '
import json, sys
p = json.load(sys.stdin)
beats = [m["time"] for m in p["markers"] if m.get("beat") is True]
c = p["clips"]
c = c if isinstance(c, dict) else {x["id"]: x for x in c}
main = sorted((x for x in c.values() if x["trackId"] == "video00001"), key=lambda x: x["start"])
assert len(main) == 3, main
for x in main:
    end = x["start"] + x["duration"]
    assert min(abs(end - b) for b in beats) < 1e-6, (end, beats)
for a, b in zip(main, main[1:]):
    assert abs(a["start"] + a["duration"] - b["start"]) < 1e-6, main
' || harness_fail "cut to the beat: $(harness_ask project)"
harness_click beats-clear
harness_wait_expr "s['undo'] == $((undo + 2))"
harness_ask project | python3 -c '
import json, sys
markers = json.load(sys.stdin)["markers"]
assert [m["label"] for m in markers] == ["Mine"], markers
' || harness_fail "beats-clear left: $(harness_ask project)"

# A run on the pipe waits for it: its busy text, the panel's note in place of its chips, then
# Cancel leaves the markers as they were.
harness_click clip-live000001
harness_wait_state selection live000001
harness_wait_state tool Beats
harness_click find-beats
harness_wait_state busy "Finding the beat…"
harness_poll map "'find-beats' not in m['items']" >/dev/null ||
  harness_fail "the Beats panel kept its chips while listening: $(harness_ask map)"
harness_shot beats-listening
harness_click busy-cancel
harness_wait_state notice "Cancelled. Nothing was changed."
harness_wait_expr "s['busy'] is None"
harness_ask project | python3 -c '
import json, sys
markers = json.load(sys.stdin)["markers"]
assert [m["label"] for m in markers] == ["Mine"], markers
' || harness_fail "a cancelled run changed the markers: $(harness_ask project)"
# A writer that comes and goes lets every reader of the pipe end.
exec 3<>"$media/live.wav"
exec 3>&-
harness_stop

# Advanced mode: background noise on the clip, then the bleep section.
editor_start QT_QPA_PLATFORM=xcb BREVEL_MODE=advanced -- "$media/sound.tavelin"
harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 1"
editor_close_notice
harness_click clip-noisy00001
harness_wait_state selection noisy00001
harness_click tab-audio
has_items noise-off noise-light noise-strong
harness_click noise-light
harness_wait_state notice "Background noise reduced. Play to hear it; Volume → Reduce noise turns it off."
python3 - "$(clip_json noisy00001 denoise)" <<'PY' || harness_fail "denoise $(clip_json noisy00001 denoise)"
import json, sys
d = json.loads(sys.argv[1])
assert abs(d["amount"] - 0.5) < 1e-9, d
assert isinstance(d["bands"], list) and len(d["bands"]) > 0, d
PY
harness_shot noise

# The second listening waits on the pipe: its busy text, then Cancel keeps the clip as it was.
harness_click clip-hum0000001
harness_wait_state selection hum0000001
harness_click noise-light
harness_wait_state busy "Listening for the background noise…"
harness_shot noise-listening
harness_click busy-cancel
harness_wait_state notice "Cancelled. Nothing was changed."
harness_wait_expr "s['busy'] is None"
[ "$(clip_json hum0000001 denoise)" = null ] ||
  harness_fail "a cancelled listening wrote denoise $(clip_json hum0000001 denoise)"
# A writer that comes and goes lets every reader of the pipe end.
exec 3<>"$media/hum.wav"
exec 3>&-

harness_click clip-bleep00001
harness_wait_state selection bleep00001
has_items bleep-sound-tone bleep-sound-silence bleep-sound-boing bleep-sound-quack \
  bleep-sound-scratch bleep-mute-main bleep-mute-all bleep-default
# Advanced mode's inspector holds the section; the text tool under the frame stays empty.
harness_poll map "'text-tool' not in m['items']" >/dev/null ||
  harness_fail "the bleep section is under the frame too: $(harness_ask map)"
harness_shot bleep-section
harness_click bleep-sound-quack
harness_poll project 'any(c.get("id") == "bleep00001" and c.get("sound") == "quack" for c in (m["clips"].values() if isinstance(m["clips"], dict) else m["clips"]))' >/dev/null ||
  harness_fail "the bleep's sound is $(clip_json bleep00001 sound)"
