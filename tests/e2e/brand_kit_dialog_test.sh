#!/usr/bin/env bash
# The brand kit dialog in the real editor: BREVEL_MENU=brand draws it over Home; the sample's
# backdrop is light grey under dark titles without a box and dark otherwise; the palette,
# a slot, "Clear", a font, the logo chips and "Reset kit" each rewrite brand.json in its one
# form; typing a name writes on every key and Escape closes the dialog keeping it; a logo
# picked through the file window becomes the kit's logo; and a kit saved in an earlier run is
# what the next run starts with: the editor's Text drawer shows "My brand" and "add-brand" puts
# the logo on the video.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
harness_need ffmpeg dbus-send xdotool python3

data="$HARNESS_TMP/data"
brand="$data/brand.json"
mkdir -p "$data/Projects" "$HARNESS_TMP/media"
logo="$HARNESS_TMP/media/logo.png"
ffmpeg -loglevel error -y -f lavfi -i "color=blue:size=64x64" -frames:v 1 "$logo"

# brand.json holds exactly the kit's nine keys in the file's own form (two-space indents).
expect_brand() {  # PYTHON-DICT-OF-CHANGES
  local want
  want="$(python3 - "$1" <<'PY'
import json, sys
kit = {"logo": None, "name": "", "font": "inter-black", "colors": [], "intro": None,
       "outro": None, "logoCorner": "top-right", "logoSize": "medium", "logoOpacity": 1.0}
kit.update(eval(sys.argv[1]))
print(json.dumps(kit, indent=2, ensure_ascii=False), end="")
PY
)"
  harness_until eval '[ "$(cat "$brand" 2>/dev/null)" = "$want" ]' ||
    harness_fail "brand.json is $(cat "$brand" 2>/dev/null), not $want"
}

harness_fake_portal FAKE_PORTAL_OPEN="$logo" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"
harness_xvfb 1600x1800x24
harness_start QT_QPA_PLATFORM=xcb BREVEL_DATA_DIR="$data/Projects" BREVEL_MENU=brand BREVEL_WINDOW=1440x1700
harness_poll map '"brand-window" in m["items"] and "brand-scrim" in m["items"]' >/dev/null ||
  harness_fail "no brand kit dialog: $(harness_ask map)"
[ -e "$brand" ] && harness_fail "opening the dialog wrote brand.json"
harness_poll map '"brand-no-files" in m["items"]' >/dev/null ||
  harness_fail "a kit without files has no note saying so"

# The colour of the screen at a place of the sample: "r g b".
preview_colour() {  # FX FY
  local x y
  read -r x y <<<"$(harness_point_of brand-preview "$1" "$2")"
  ffmpeg -loglevel error -y -f x11grab -window_id "$(harness_window)" -i "$DISPLAY" -frames:v 1 \
    -vf "crop=1:1:$x:$y" -f rawvideo -pix_fmt rgb24 - | od -An -tu1 | xargs
}
backdrop_is() {  # PYTHON CONDITION ON r g b
  local got
  for _ in $(seq 50); do
    got="$(preview_colour 0.03 0.5)"
    python3 -c 'import sys; r, g, b = map(int, sys.argv[1].split()); sys.exit(not eval(sys.argv[2]))' \
      "$got" "$1" && return 0
    sleep 0.1
  done
  harness_fail "the sample's backdrop is $got, not $1"
}
# Dark titles with no box behind them get the light grey backdrop; light ones the dark one.
harness_click brand-colour-000000
expect_brand '{"colors": ["#000000"]}'
backdrop_is 'abs(r - 0xDC) <= 6 and abs(g - 0xDC) <= 6 and abs(b - 0xDC) <= 6'
harness_click brand-colour-ffd400
expect_brand '{"colors": ["#ffd400"]}'
backdrop_is 'max(r, g, b) < 0x40'
harness_click brand-slot-bg
harness_click brand-colour-000000
expect_brand '{"colors": ["#ffd400", "#000000"]}'
harness_click brand-clear-slot-bg
expect_brand '{"colors": ["#ffd400"]}'
harness_click brand-font-bebas
harness_click brand-logo-size-large
harness_click brand-logo-opacity-50
harness_click brand-logo-corner-bottom-left
expect_brand '{"colors": ["#ffd400"], "font": "bebas", "logoSize": "large", "logoOpacity": 0.5, "logoCorner": "bottom-left"}'

harness_click brand-name
harness_keys shift+a c m e
expect_brand '{"colors": ["#ffd400"], "font": "bebas", "logoSize": "large", "logoOpacity": 0.5, "logoCorner": "bottom-left", "name": "Acme"}'
harness_click brand-pick-logo
expect_brand "{\"colors\": [\"#ffd400\"], \"font\": \"bebas\", \"logoSize\": \"large\", \"logoOpacity\": 0.5, \"logoCorner\": \"bottom-left\", \"name\": \"Acme\", \"logo\": \"$logo\"}"
harness_poll map '"brand-clear-logo" in m["items"] and "brand-no-files" not in m["items"]' >/dev/null ||
  harness_fail "no clear button for the logo, or the no-files note stayed"
harness_shot brand-kit-dialog

harness_click brand-name
harness_keys Escape
harness_poll map '"brand-window" not in m["items"]' >/dev/null || harness_fail "Escape left the dialog open"
harness_stop

# In the editor the saved kit gives the Text drawer its "My brand" card after the six looks,
# and "add-brand" puts the logo over the video in one undo step.
harness_start QT_QPA_PLATFORM=xcb BREVEL_DATA_DIR="$data/Projects" BREVEL_SCREEN=editor BREVEL_WINDOW=1440x1700
harness_wait_state screen Editor
harness_click rail-text
harness_wait_state panel Text
harness_poll map '"template-6" in m["items"] and "template-18" in m["items"] and "text-brand-hint" not in m["items"]' >/dev/null ||
  harness_fail "no My brand card: $(harness_ask map)"
harness_shot text-drawer-my-brand
harness_click rail-media
undo="$(harness_state undo)"
harness_click add-brand
harness_wait_state notice "Added your logo."
harness_expect "undo steps" "$(harness_state undo)" $((undo + 1))
harness_stop

# The next run starts from the saved kit: the dialog shows it, and a reset empties it.
harness_start QT_QPA_PLATFORM=xcb BREVEL_DATA_DIR="$data/Projects" BREVEL_MENU=brand BREVEL_WINDOW=1440x1700
harness_poll map '"brand-clear-slot-text" in m["items"] and "brand-clear-logo" in m["items"]' >/dev/null ||
  harness_fail "the saved kit did not come back"
harness_click brand-reset
harness_click brand-reset-confirm
expect_brand '{}'
harness_click brand-done
harness_poll map '"brand-window" not in m["items"]' >/dev/null || harness_fail "Done left the dialog open"
harness_stop
echo "brand kit dialog: ok"
