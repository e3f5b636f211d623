#!/usr/bin/env bash
# A landscape video added through the file chooser to a 9:16 project: the stage offers how it
# should fit ("framingOffer" true); "Follow the face" starts the face following, whose busy bar
# counts in the state reply and whose Cancel stops it with nothing changed; the Fit & Fill
# panel starts it again at once. TAVELIN_SHOT_DIR, when set, keeps the screenshots.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
harness_need ffmpeg dbus-send xdotool
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
data="$HARNESS_TMP/kept/data"
mkdir -p "$media" "$data"
# Ten minutes at two pictures a second: the face search has 1,500 samples to go through, so
# it is still running when the Cancel comes.
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=640x360:rate=2:duration=600" \
  -c:v libx264 -preset ultrafast -g 2 -pix_fmt yuv420p "$media/wide.mp4"
python3 - "$data" <<'PY'
import json, sys
json.dump({
    "schemaVersion": 1, "id": "tall", "name": "Tall",
    "createdAt": "2026-01-01T00:00:00.000Z", "updatedAt": "2026-01-01T00:00:00.000Z",
    "settings": {"aspect": "9:16", "fps": 30, "background": "#000000"},
    "assets": {}, "clips": {},
    "tracks": [{"id": "main", "kind": "video", "name": "Video 1", "muted": False,
                "solo": False, "locked": False, "hidden": False}],
}, open(f"{sys.argv[1]}/tall.json", "w"), indent=2)
PY
harness_fake_portal FAKE_PORTAL_OPEN="$media/wide.mp4" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"

harness_xvfb 1600x1000x24
harness_start QT_QPA_PLATFORM=xcb BREVEL_DATA_DIR="$data" BREVEL_WINDOW=1440x900
harness_wait_state recents 1
harness_click recent-0
harness_wait_state screen Editor
harness_click stage-import
harness_wait_expr "s['importing'] == 0 and len(s['mainClips']) == 1"
harness_expect aspect "$(harness_state aspect)" Portrait
harness_wait_state framingOffer true
harness_poll map 'all(k in m["items"] for k in ["framing-offer", "offer-follow", "offer-blur", "offer-fill", "offer-layout", "offer-keep"])' >/dev/null ||
  harness_fail "the offer card lacks a choice: $(harness_ask map)"
harness_shot framing-offer
undo="$(harness_state undo)"
clip="$(harness_get "$(harness_ask state)" mainClips | python3 -c 'import json,sys; print(json.load(sys.stdin)[0])')"
before="$(harness_ask project)"

harness_click offer-follow
harness_wait_expr "(s['busy'] or '').startswith('Following the face\u2026 ') and s['busy'].endswith('%')"
harness_expect "offer after its choice" "$(harness_state framingOffer)" false
harness_click busy-cancel
harness_wait_state notice "Cancelled. Nothing was changed."
harness_expect "busy after Cancel" "$(harness_state busy)" null
harness_expect "undo after Cancel" "$(harness_state undo)" "$undo"
python3 - "$before" "$(harness_ask project)" "$clip" <<'PY' || harness_fail "the cancelled run changed the clip"
import json, sys
def clip(text):
    c = json.loads(text)["clips"]
    c = c if isinstance(c, dict) else {x["id"]: x for x in c}
    return c[sys.argv[3]]
a, b = clip(sys.argv[1]), clip(sys.argv[2])
assert a == b, (a, b)
assert "faceMoments" not in b
PY

# The Fit & Fill panel starts a new run at once; its chip counts with it.
harness_click "clip-$clip"
harness_wait_state selection "$clip"
harness_click ctx-framing
harness_wait_state tool Framing
harness_poll map 'all(k in m["items"] for k in ["framing-follow", "framing-fit", "framing-layout", "framing-blur", "framing-fill", "framing-rotate"])' >/dev/null ||
  harness_fail "the Fit & Fill panel: $(harness_ask map)"
harness_click framing-follow
harness_wait_expr "(s['busy'] or '').startswith('Following the face\u2026 ')"
harness_shot fit-and-fill-following
harness_click busy-cancel
harness_wait_state notice "Cancelled. Nothing was changed."
# That notice may still be the first Cancel's: the run's end is what shows this click was taken.
harness_wait_expr "s['busy'] is None"
# The bar took the press: the picture under it was not clicked, so the clip stays selected.
harness_expect "selection after Cancel" "$(harness_state selection)" "$clip"
harness_expect "tool after Cancel" "$(harness_state tool)" Framing

# The headline layout from the same panel: the picture on its blurred copy, two lines.
undo="$(harness_state undo)"
harness_click framing-layout
harness_wait_state undo $((undo + 1))
harness_wait_state notice "Headline layout: type your headline now. Click the line at the bottom to change it too, or delete it."
python3 - "$(harness_ask project)" "$clip" <<'PY' || harness_fail "no headline layout in the project"
import json, sys
c = json.loads(sys.argv[1])["clips"]
c = c if isinstance(c, dict) else {x["id"]: x for x in c}
lines = sorted(x.get("layout") for x in c.values() if x.get("type") == "text" and "layout" in x)
assert lines == ["action", "headline"], lines
assert c[sys.argv[2]].get("blurFill") is True, c[sys.argv[2]]
PY
harness_shot headline-layout
harness_stop
