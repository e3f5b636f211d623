#!/usr/bin/env bash
# The template picker in the real editor. From Home: its scrim, grid and categories, an add-on
# template's own category last, and its three ways to close. Over the sample project: the
# places to put a template, a preview that plays on numbered sample pictures and gives the
# project back with its history (by "Back to templates" and by Escape), and a template put in
# with sample pictures whose places two files chosen in the file window then take.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
harness_need ffmpeg dbus-send xdotool python3

data="$HARNESS_TMP/data"
cache="$HARNESS_TMP/cache"
mkdir -p "$data/Projects" "$data/Add-ons/templates" "$HARNESS_TMP/media"
cat > "$data/Add-ons/templates/road.json" <<'JSON'
{"key": "road-trip-reel", "name": "Road Trip Reel", "about": "Two stops.", "aspect": "9:16",
 "slots": [2, 2],
 "category": "Road Trip"}
JSON
mine1="$HARNESS_TMP/media/mine-1.png"
mine2="$HARNESS_TMP/media/mine-2.png"
ffmpeg -loglevel error -y -f lavfi -i "color=red:size=320x240" -frames:v 1 "$mine1"
ffmpeg -loglevel error -y -f lavfi -i "color=green:size=320x240" -frames:v 1 "$mine2"

harness_fake_portal FAKE_PORTAL_OPEN="$mine1:$mine2" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"
harness_xvfb 1600x1000x24
base=(QT_QPA_PLATFORM=xcb BREVEL_DATA_DIR="$data/Projects" BREVEL_CACHE_DIR="$cache" BREVEL_WINDOW=1440x900)

# ---- From Home.
harness_start "${base[@]}"
harness_click start-template
harness_wait_state templatePicker true
harness_poll map 'all(k in m["items"] for k in ["template-scrim", "template-grid", "template-cat-all", "template-cat-classics", "template-sample"])' >/dev/null ||
  harness_fail "no picker: $(harness_ask map)"
# All, then Classics (the templates made in code), and the add-on's category last.
order="$(harness_poll map '"template-cat-road-trip" in m["items"]' '",".join(k for k, b in sorted(((k, b) for k, b in m["items"].items() if k.startswith("template-cat-")), key=lambda kb: (kb[1][5], kb[1][4])))')"
case "$order" in
  template-cat-all,template-cat-classics,*,template-cat-road-trip) ;;
  *) harness_fail "category chips in the order $order" ;;
esac
harness_click template-cat-road-trip
harness_poll map '"template-road-trip-reel" in m["items"] and "tpreview-road-trip-reel" in m["items"] and "template-youtube-intro" not in m["items"]' >/dev/null ||
  harness_fail "Road Trip does not leave only its own card: $(harness_ask map)"
harness_click template-cat-all
harness_poll map '"template-youtube-intro" in m["items"]' >/dev/null || harness_fail "All shows no templates"
harness_shot template-picker-home
harness_click template-x
harness_wait_state templatePicker false
harness_click start-template
harness_wait_state templatePicker true
# A press on the scrim beside the card closes it.
read -r x y < <(harness_point_of template-scrim 0.02 0.5)
xdotool mousemove --window "$(harness_window)" "$x" "$y"
harness_poll map 'all(abs(m["mouse"][i] * m["scale"] - float(a[i])) < 1 for i in (0, 1))' 'm["mouse"]' "$x" "$y" >/dev/null ||
  harness_fail "the pointer never reached the scrim"
xdotool click 1
harness_wait_state templatePicker false
harness_click start-template
harness_wait_state templatePicker true
harness_keys Escape
harness_wait_state templatePicker false
# The next Escape is Home's own again: nothing opens and Home stays.
harness_keys Escape
harness_wait_expr "s['screen'] == 'Home' and not s['templatePicker']"
harness_poll map '"template-scrim" not in m["items"] and "template-grid" not in m["items"]' >/dev/null ||
  harness_fail "a second Escape brought the picker back"
harness_stop

# ---- Over the sample project.
harness_start "${base[@]}" BREVEL_SCREEN=editor BREVEL_MENU=templates
harness_wait_state templatePicker true
harness_poll map '"template-at-playhead" in m["items"] and "template-sample" not in m["items"]' >/dev/null ||
  harness_fail "the picker over the editor has no places: $(harness_ask map)"
harness_shot template-picker-editor
before="$(harness_ask state)"
keep() {  # STATE-JSON
  python3 -c 'import json,sys; s=json.loads(sys.argv[1]); print(json.dumps([s[k] for k in ("name","mainClips","undo","redo","playhead")]))' "$1"
}
want="$(keep "$before")"

for way in back escape; do
  harness_click tpreview-travel
  harness_wait_state templatePreview true
  harness_wait_state name "Travel Reel"
  harness_poll map '"preview-back" in m["items"] and "preview-use" in m["items"]' >/dev/null ||
    harness_fail "no preview bar: $(harness_ask map)"
  harness_expect "undo during the preview" "$(harness_state undo)" 0
  [ "$way" = back ] && harness_shot template-preview-bar
  if [ "$way" = back ]; then harness_click preview-back; else harness_keys Escape; fi
  harness_wait_state templatePreview false
  harness_expect "project after leaving the preview ($way)" "$(keep "$(harness_ask state)")" "$want"
  harness_poll map 'all(k in m["items"] for k in ["template-at-start", "template-at-playhead", "template-at-end"])' >/dev/null ||
    harness_fail "the picker did not come back with its places ($way)"
done

# The card puts the template in with sample pictures near the playhead.
harness_click template-travel
harness_wait_state sampleBar true
harness_poll map '"sample-bar" in m["items"] and "template-own-clips" in m["items"]' >/dev/null ||
  harness_fail "no sample bar: $(harness_ask map)"
harness_shot template-sample-bar
names_on_timeline() {
  harness_ask project | python3 -c '
import json, sys
p = json.load(sys.stdin)
assets = p.get("assets", {})
names = sorted(assets[c["assetId"]]["name"] for c in p.get("clips", {}).values() if c.get("assetId") in assets)
print(" ".join(names))'
}
samples="$(names_on_timeline | tr " " "\n" | grep -c '^sample-' || true)"
harness_expect "sample pictures on the timeline" "$samples" 6
harness_click template-own-clips
harness_wait_state sampleBar false
harness_until eval '[ "$(names_on_timeline | tr " " "\n" | grep -c "^mine-")" = 6 ]' ||
  harness_fail "the two files did not take the six places: $(names_on_timeline)"
harness_expect "sample pictures left" "$(names_on_timeline | tr " " "\n" | grep -c '^sample-' || true)" 0
harness_stop
echo "template picker: ok"
