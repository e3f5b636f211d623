# The talk the best-moments scripts open: a video of SECONDS with its words stored in the
# project, sentences of 20 s, each of 39 words half a second apart ending in a full stop and
# opening with a word of its own, so that each moment's title tells which sentence it starts at.
# shellcheck shell=bash

# Writes DIR/talk.mp4 and the one-clip project DIR/talk.tavelin ("talk000001"); the FIELD=JSON
# pairs go to the project as editor_one_clip_project takes them.
moments_talk() {  # DIR SECONDS [FIELD=JSON ...]
  local dir="$1" seconds="$2" words assets
  shift 2
  ffmpeg -nostdin -loglevel error -y -f lavfi -i "color=c=0x335577:s=160x90:r=10:d=$seconds" \
    -f lavfi -i "sine=f=220:d=$seconds" -c:v libx264 -preset ultrafast -pix_fmt yuv420p \
    -c:a aac -shortest "$dir/talk.mp4"
  words="$(python3 -c 'import json, sys
vocab = ["here", "is", "what", "we", "learned", "about", "money", "today"]
openers = ["apples", "boats", "cats", "dogs", "eggs", "fish", "grapes", "hats", "ink", "jars",
           "kites", "lamps", "nets", "oars", "pens", "quilts", "rings", "seeds", "tents", "vans",
           "wigs", "yarn", "zebras", "anchors", "bells", "cards", "desks", "elk", "forks", "gates"]
w = []
for k in range(int(sys.argv[1]) // 20):
    for j in range(39):
        t = (openers[k] if j == 0 else vocab[(j + k) % 8]) + ("." if j == 38 else "")
        w.append({"text": t, "start": 20.0 * k + 0.5 * j, "end": 20.0 * k + 0.5 * j + 0.4})
print(json.dumps({"a1": {"words": w}}))' "$seconds")"
  assets="$(python3 -c 'import json, sys
print(json.dumps({"a1": {"id": "a1", "kind": "video", "name": "talk.mp4",
                         "duration": float(sys.argv[2]), "hasAudio": True, "src": sys.argv[1]}}))' \
    "$dir/talk.mp4" "$seconds")"
  editor_one_clip_project "$dir/talk.tavelin" talk000001 Talk "assets=$assets" \
    "transcripts=$words" "$@"
  python3 - "$dir/talk.tavelin" "$seconds" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
p["clips"]["clip000001"]["duration"] = float(sys.argv[2])
json.dump(p, open(sys.argv[1], "w"))
PY
}

# Opens the best-moments dialog from the Words drawer of the editor.
moments_open() {
  harness_click rail-transcript
  harness_click moments-open
  harness_poll map '"moments-window" in m["items"]' >/dev/null || harness_fail "no moments window"
}

# Opens the editor on a 40 s talk in a new folder under the run's own and its best-moments
# dialog over it.
moments_talk_open() {
  local talk="$HARNESS_TMP/talk"
  mkdir -p "$talk"
  moments_talk "$talk" 40
  editor_start QT_QPA_PLATFORM=xcb -- "$talk/talk.tavelin"
  harness_wait_state screen Editor
  moments_open
}
