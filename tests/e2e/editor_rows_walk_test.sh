#!/usr/bin/env bash
# The rows of the editor's shared frames that no panel's own walk clicks, in the real program:
# Home's Templates and Brand kit buttons open their dialogs; the media bin's "+" puts a picture
# at the playhead on the main track and its layers button puts it above the main track, one undo
# step each; in Advanced mode the picture on top offers the blend chips, and a chip sets its
# blend in one step; after the third finished export the dialog's "Rate us" closes it and opens
# the Rate dialog. TAVELIN_SHOT_DIR, when set, keeps the screenshots.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
source "$(dirname "$0")/walk_steps.sh"
source "$(dirname "$0")/panel_scroll.sh"
harness_need ffmpeg dbus-send python3 xdotool
export BREVEL_GPU=0

root="$HARNESS_TMP/kept"
media="$HARNESS_TMP/media"
out="$HARNESS_TMP/out"
mkdir -p "$root/data" "$media" "$out"
editor_video "$media/clip.mp4" 2
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=640x360" -frames:v 1 "$media/photo.png"
# Two exports made before and a first start of today: the next export shows the rate link and
# no review card.
python3 - "$root/support.json" <<'PY'
import json, sys, time
json.dump({"exports": 2, "first_seen": int(time.time())}, open(sys.argv[1], "w"))
PY

# The project's clips as "id start track asset blend" lines.
clip_rows() {
  harness_ask project | python3 -c '
import json, sys
p = json.load(sys.stdin)
clips = p["clips"] if isinstance(p["clips"], list) else list(p["clips"].values())
for c in clips:
    print(c["id"], c["start"], c.get("trackId"), c.get("assetId"), c.get("blend", "-"))'
}
field_of() {  # CLIP COLUMN (2 start, 3 track, 4 asset, 5 blend)
  clip_rows | awk -v id="$1" -v k="$2" '$1 == id { print $k }'
}
new_clip() {  # BEFORE: the one clip id not in the list BEFORE
  comm -13 <(echo "$1" | tr ' ' '\n' | sort) <(clip_rows | cut -d' ' -f1 | sort) | head -n 1
}
all_ids() { clip_rows | cut -d' ' -f1 | tr '\n' ' '; }

harness_fake_portal FAKE_PORTAL_OPEN="$media/clip.mp4:$media/photo.png" \
  FAKE_PORTAL_SAVE="$out/walk.mp4" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"
harness_xvfb 1600x1000x24
# The update check on, so the export counts toward the rate link; the feed's port is closed.
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x900 BREVEL_MODE=advanced \
  BREVEL_DATA_DIR="$root/data" BREVEL_NO_UPDATE_CHECK=0 \
  BREVEL_UPDATE_FEED=http://127.0.0.1:9/latest.json --

# Home's flags: each button shows its dialog.
harness_click nav-templates
harness_wait_state templatePicker true
walk_has template-grid template-x || harness_fail "Templates on Home shows no picker"
harness_click template-x
harness_wait_state templatePicker false
harness_click nav-brand
walk_has brand-window brand-done || harness_fail "Brand kit on Home shows no brand kit"
harness_click brand-done
walk_gone brand-window || harness_fail "Done left the brand kit open"

harness_click start-blank
harness_click fmt-later
harness_wait_state screen Editor
walk_has media-drawer 2>/dev/null || harness_click rail-media
walk_has import || harness_fail "no Add button in the Media drawer"
harness_click import
harness_wait_expr "s['importing'] == 0 and s['undo'] == 1 and len(s['mainClips']) == 2"
editor_close_notice
photo="$(harness_ask project | python3 -c '
import json, sys
p = json.load(sys.stdin)
assets = p["assets"] if isinstance(p["assets"], list) else list(p["assets"].values())
print(next(a["id"] for a in assets if a["name"] == "photo.png"))')"
first="$(harness_get "$(harness_ask state)" mainClips.0)"
main="$(field_of "$first" 3)"

at="$(harness_state playhead)"

# The layers button: the picture above the main track at the playhead, one undo step.
undo="$(harness_state undo)"
before="$(all_ids)"
harness_click "on-top-$photo"
harness_wait_expr "s['undo'] == $((undo + 1))"
top="$(new_clip "$before")"
[ -n "$top" ] || harness_fail "the layers button added no clip"
harness_expect "the clip on top plays the picture" "$(field_of "$top" 4)" "$photo"
[ "$(field_of "$top" 3)" != "$main" ] || harness_fail "the clip on top went onto the main track"
python3 -c 'import sys; sys.exit(abs(float(sys.argv[1]) - float(sys.argv[2])) > 1e-6)' \
  "$(field_of "$top" 2)" "$at" || harness_fail "the clip on top starts at $(field_of "$top" 2), not at $at"

# Its blend chips in the Advanced inspector: one click, one step, the clip's blend.
harness_click "clip-$top"
harness_wait_state selection "$top"
walk_has tab-video || harness_fail "no Video tab for the clip on top"
harness_click tab-video
walk_has insp-blend-normal insp-blend-multiply || harness_fail "no blend chips over the video"
reveal insp-blend-multiply
undo="$(harness_state undo)"
harness_click insp-blend-multiply
harness_wait_expr "s['undo'] == $((undo + 1))"
harness_expect "the chip's blend" "$(field_of "$top" 5)" multiply
harness_shot rows_walk_blend

# "+": the picture at the playhead on the main track, one undo step.
undo="$(harness_state undo)"
before="$(all_ids)"
harness_click "add-$photo"
harness_wait_expr "s['undo'] == $((undo + 1))"
added="$(new_clip "$before")"
[ -n "$added" ] || harness_fail "+ added no clip"
harness_expect "+ puts the picture on the main track" "$(field_of "$added" 3)" "$main"
harness_expect "+ selects the new clip" "$(harness_state selection)" "$added"

# The third export: its finished dialog offers "Rate us", which opens the Rate dialog.
harness_press 700 300 ctrl+e
harness_wait_state export '{"phase":"choose"}'
harness_click export-go
harness_wait_state export.phase done
walk_has export-rate-link || harness_fail "no rate link after the third export"
harness_shot rows_walk_rate_link
harness_click export-rate-link
harness_wait_state export null
walk_has rate-window || harness_fail "Rate us did not open the Rate dialog"
harness_stop
echo "editor rows walk: ok"
