#!/usr/bin/env bash
# The beat commands on a saved project: beat markers written on the frame grid beside the other
# markers, the main track cut to every second beat (the count printed, the clips end to end on
# beats), and the beat markers cleared with the user's own marker kept.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
probe="$HARNESS_BIN/tavelin_tool_probe"
[ -x "$probe" ] || harness_fail "missing $probe"
project="$HARNESS_TMP/beats.tavelin"

python3 - "$project" <<'PY'
import json, sys
def transform():
    return {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
def clip(id, start, duration, source_in):
    return {"type": "media", "id": id, "trackId": "video00001", "start": start,
            "duration": duration, "assetId": "a1", "sourceIn": source_in, "speed": 1.0,
            "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0, "audioMuted": False,
            "transform": transform(),
            "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}}
project = {
    "schemaVersion": 1, "id": "beatsproj", "name": "Beats",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
    "settings": {"aspect": "16:9", "fps": 30, "background": "#000000", "magnetic": True},
    "assets": {"a1": {"id": "a1", "kind": "video", "name": "talk.mp4", "duration": 60.0,
                      "width": 1920, "height": 1080, "hasAudio": True, "src": "/nowhere/talk.mp4"}},
    "tracks": [{"id": "video00001", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
    "clips": {"c1": clip("c1", 0.0, 1.7, 0.0), "c2": clip("c2", 1.7, 2.3, 10.0),
              "c3": clip("c3", 4.0, 1.1, 20.0)},
    "markers": [{"id": "mine", "time": 3.0, "label": "Mine", "color": "#ff0000"}],
}
json.dump(project, open(sys.argv[1], "w"))
PY

"$probe" beats "$project" 0.51 1 1.5 2 2.5 3 3.5 4 4.5 5 5.5 6 6.5 7 || harness_fail "beats"
python3 - "$project" <<'PY' || harness_fail "the beat markers: $(cat "$project")"
import json, sys
p = json.load(open(sys.argv[1]))
beats = [m for m in p["markers"] if m.get("beat") is True]
assert len(beats) == 14, len(beats)
# 0.51 lands on the frame grid at 30 fps; the user's marker stays, the list in time order.
assert abs(beats[0]["time"] - 0.5) < 1e-9, beats[0]
times = [m["time"] for m in p["markers"]]
assert times == sorted(times), times
assert any(m["id"] == "mine" for m in p["markers"])
PY

count="$("$probe" sync "$project" 2)" || harness_fail "sync"
harness_expect "clips moved or re-timed" "$count" 3
python3 - "$project" <<'PY' || harness_fail "the cut: $(cat "$project")"
import json, sys
p = json.load(open(sys.argv[1]))
clips = sorted(p["clips"].values(), key=lambda c: c["start"])
# Every second beat from the first after the start: 0.5, 1.5, 2.5 …; each clip ends on the one
# nearest its own end.
ends = [round(c["start"] + c["duration"], 6) for c in clips]
assert clips[0]["start"] == 0.0, clips[0]
assert ends == [1.5, 3.5, 4.5], ends
for a, b in zip(clips, clips[1:]):
    assert abs(a["start"] + a["duration"] - b["start"]) < 1e-9, (a, b)
PY

"$probe" clear "$project" || harness_fail "clear"
python3 - "$project" <<'PY' || harness_fail "after clear: $(cat "$project")"
import json, sys
p = json.load(open(sys.argv[1]))
assert [m["id"] for m in p["markers"]] == ["mine"], p["markers"]
PY

"$probe" sync "$HARNESS_TMP/none.tavelin" 1 2>/dev/null && harness_fail "a missing project synced"
"$probe" sync "$project" 0 2>/dev/null && harness_fail "every 0th beat was taken"
echo ok
