#!/usr/bin/env bash
# "Library: what's new" in the real editor against a catalog served on this machine: "Get more
# stickers" opens the sheet; a sticker pack and a music pack install into "Library downloads"
# and show at once ("✓ Got it"); an id that would leave the folder is refused with its notice
# and writes nothing; the
# backdrop keeps the sheet open, Escape and the close button close it; with the server gone
# "Check again" shows; add-on files and a sticker folder picked in the desktop's file window land
# in their add-ons folders. The same server's catalog of a pack with a wrong digest, a template
# this version can't read and a pack that names a file of this computer, installed through the
# probe, is refused with their notices.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg python3 xdotool dbus-send sha256sum
export BREVEL_GPU=0

site="$HARNESS_TMP/site/library/v1"
mkdir -p "$site"
for name in heart-red smile_big; do
  ffmpeg -loglevel error -y -f lavfi -i "color=c=red:size=128x128" -frames:v 1 "$site/$name.png"
done
for name in beat-one beat-two; do
  ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=1" \
    "$site/$name.wav"
done
one="$(sha256sum "$site/beat-one.wav" | cut -d' ' -f1)"
two="$(sha256sum "$site/beat-two.wav" | cut -d' ' -f1)"
heart="$(sha256sum "$site/heart-red.png" | cut -d' ' -f1)"
smile="$(sha256sum "$site/smile_big.png" | cut -d' ' -f1)"
# Over plain http a pack file installs only with its digest.
cat >"$site/catalog.json" <<JSON
{"items": [
  {"id": "love", "kind": "stickers", "name": "Love", "about": "Hearts and smiles",
   "files": ["heart-red.png", "smile_big.png"], "sha256": ["$heart", "$smile"]},
  {"id": "beats", "kind": "music", "name": "Beats", "about": "Two short beats",
   "files": ["beat-one.wav", "beat-two.wav"], "sha256": ["$one", "$two"]},
  {"id": "..", "kind": "captionStyle", "name": "Escaping", "data": null}
]}
JSON

# The built-in library the drawers need before they offer more.
lib="$HARNESS_TMP/library"
mkdir -p "$lib/stickers"
cp "$site/heart-red.png" "$lib/stickers/star.png"
printf '{"stickers": [{"title": "Star", "file": "stickers/star.png", "group": "shapes"}]}' \
  >"$lib/index.json"

port="$(harness_free_port)"
python3 -m http.server --bind 127.0.0.1 --directory "$HARNESS_TMP/site" "$port" \
  >"$HARNESS_TMP/server.log" 2>&1 &
server=$!
HARNESS_PIDS+=("$server")
harness_until eval "ss -Hltn 'sport = :$port' | grep -q LISTEN" || harness_fail "no catalog server"

addons="$HARNESS_TMP/picked"
mkdir -p "$addons/Night pack"
printf 'LUT_3D_SIZE 2\n' >"$addons/Night Blue.cube"
printf '{"name":"Loud","style":{"color":"#FFFFFF"}}' >"$addons/Loud.json"
cp "$site/heart-red.png" "$addons/Night pack/moon.png"
harness_fake_portal FAKE_PORTAL_OPEN="$addons/Night Blue.cube:$addons/Loud.json" \
  FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"

harness_xvfb 1600x1000x24
editor_start QT_QPA_PLATFORM=xcb BREVEL_SCREEN=editor BREVEL_FREE_LIBRARY="$lib" \
  BREVEL_CATALOG_URL="http://127.0.0.1:$port/library/v1/catalog.json" --
harness_wait_state screen Editor
root="$HARNESS_HOME"
downloads="$root/Library downloads"

harness_click rail-stickers
harness_click stickers-more
harness_poll map 'all(k in m["items"] for k in a)' '' content-scrim content-window content-list \
  content-get-love content-get-beats addon-install addon-install-folder addon-folder >/dev/null ||
  harness_fail "the library sheet did not list the catalog"

get() {  # ID NOTICE
  harness_click "content-get-$1"
  harness_wait_expr "s['notice'] == $(python3 -c 'import json,sys; print(json.dumps(sys.argv[1]))' "$2")"
}
get love "“Love” is ready in the Stickers panel."
[ -f "$downloads/stickers/love/pack.json" ] || harness_fail "the sticker pack has no pack.json"
get beats "“Beats” is ready in the Music panel."
listed="$(BREVEL_DATA_DIR="$root/data" BREVEL_FREE_LIBRARY="$lib" "$HARNESS_BIN/tavelin_library_probe" library)"
harness_expect "the library's folder" "$(head -n 1 <<<"$listed")" "$lib"
for file in love/heart-red.png love/smile_big.png beats/beat-one.wav beats/beat-two.wav; do
  grep -q "	$file	" <<<"$listed" || harness_fail "the library does not list $file: $listed"
done
harness_click content-get-..
harness_wait_expr "(s['notice'] or '').startswith('Couldn\\'t download that: “Escaping”')"
# The refused id wrote nothing: no ".json" beside or above its kind folder.
stray="$(find "$root" -name '.json' -print)"
[ -z "$stray" ] || harness_fail "the escaping id wrote $stray"
[ "$(ls "$downloads")" = "$(printf 'music\nstickers')" ] ||
  harness_fail "the downloads folder holds $(ls "$downloads")"
sleep 0.5
harness_shot content_sheet

# The backdrop keeps it; Escape closes it.
xy="$(harness_point_of content-scrim 0.02 0.5)"
# shellcheck disable=SC2086
xdotool mousemove --window "$(harness_window)" $xy click 1
sleep 0.3
harness_ask map | grep -q '"content-window"' || harness_fail "the backdrop closed the sheet"
harness_keys Escape
harness_poll map '"content-window" not in m["items"]' >/dev/null || harness_fail "Escape kept it"

# Add-on files and a sticker folder through the desktop's file window.
harness_click stickers-more
harness_click addon-install
harness_wait_state notice "Added the caption style. It's ready to use."
[ -f "$root/Add-ons/luts/Night Blue.cube" ] || harness_fail "the LUT was not added"
[ -f "$root/Add-ons/caption styles/Loud.json" ] || harness_fail "the caption style was not added"
harness_click content-x
harness_poll map '"content-window" not in m["items"]' >/dev/null || harness_fail "x kept it"
harness_fake_portal_stop
harness_fake_portal FAKE_PORTAL_OPEN="$addons/Night pack" FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"
harness_click stickers-more
harness_click addon-install-folder
harness_wait_state notice "Added the sticker pack. It's ready to use."
[ -f "$root/Add-ons/stickers/Night pack/moon.png" ] || harness_fail "the sticker folder was not added"

harness_stop

cat >"$site/bad.json" <<JSON
{"items": [
  {"id": "beats", "kind": "music", "name": "Beats", "files": ["beat-one.wav", "beat-two.wav"],
   "sha256": ["$one", "$(printf '0%.0s' $(seq 64))"]},
  {"id": "bad", "kind": "template", "name": "Bad template", "data": {"slots": "none"}},
  {"id": "secret", "kind": "stickers", "name": "Secret", "files": ["file:///etc/passwd"]}
]}
JSON
bad="http://127.0.0.1:$port/library/v1/bad.json"
probed="$HARNESS_TMP/probed"
mkdir -p "$probed"
code=0
out="$(BREVEL_DATA_DIR="$probed/data" "$HARNESS_BIN/tavelin_library_probe" install "$bad" beats)" || code=$?
harness_expect "a wrong digest's exit code" "$code" 1
harness_expect "a wrong digest" "$out" "Couldn't download that: “beat-two.wav” didn't download properly. Please try again."
[ -e "$probed/Library downloads/music/beats/pack.json" ] && harness_fail "a pack with a wrong digest got its pack.json"
code=0
out="$(BREVEL_DATA_DIR="$probed/data" "$HARNESS_BIN/tavelin_library_probe" install "$bad" bad)" || code=$?
harness_expect "a bad template's exit code" "$code" 1
harness_expect "a bad template" "$out" "Couldn't download that: “Bad template” isn't a template this version understands."
code=0
out="$(BREVEL_DATA_DIR="$probed/data" "$HARNESS_BIN/tavelin_library_probe" install "$bad" secret)" || code=$?
harness_expect "a local file's exit code" "$code" 1
harness_expect "a local file" "$out" "Couldn't download that: “Secret” lists a file this version won't download."
harness_expect "what the refusals wrote" "$(cd "$probed" && find . -type f | sort | tr '\n' ' ')" \
  "./Library downloads/music/beats/beat-one.wav "

# The server gone: the fetch fails and "Check again" shows.
kill "$server"
wait "$server" 2>/dev/null || true

editor_start QT_QPA_PLATFORM=xcb BREVEL_SCREEN=editor BREVEL_FREE_LIBRARY="$lib" \
  BREVEL_CATALOG_URL="http://127.0.0.1:$port/library/v1/catalog.json" --
harness_wait_state screen Editor
harness_click rail-stickers
harness_click stickers-more
harness_poll map '"content-retry" in m["items"]' >/dev/null || harness_fail "no Check again offline"
sleep 0.3
harness_shot content_offline
harness_stop
echo "content library: ok"
