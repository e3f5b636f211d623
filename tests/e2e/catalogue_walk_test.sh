#!/usr/bin/env bash
# The element id catalogue in the real program: for each scenario of catalogue_walk.txt the
# "map" reply holds every fixed id listed for it and at least one id of each listed form with a
# variable part; a missing id fails with its group and name. Every id the frame draws is one of
# the catalogue's (catalogue_ids.txt, all its groups) or a known one beyond it: any other fails
# with its name. Some scenarios are reached by clicks, keys or a drag held while "map" is read.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
source "$(dirname "$0")/walk_steps.sh"
harness_need ffmpeg xdotool espeak-ng
harness_xvfb

media="$HARNESS_TMP/media"
mkdir -p "$media"
editor_video "$media/a.mp4" 2
editor_video "$media/b.mp4" 2
# Speech, and a tiny speech model that hears it, for captions made in the walk.
espeak-ng -w "$media/talk.wav" "Hello there. This is a test of captions."
ffmpeg -loglevel error -y -f lavfi -i "color=c=black:s=320x240:r=30" -i "$media/talk.wav" \
  -shortest -pix_fmt yuv420p "$media/talk.mp4"
models="$HARNESS_TMP/models"
mkdir -p "$models"
"$HARNESS_BIN/tavelin_tiny_model" eot "$models/ggml-base.bin"
# Over two million pixels: it gets a preview copy.
editor_video "$media/big.mp4" 1 2560x1440
table="$(dirname "$0")/catalogue_walk.txt"
catalogue="$(dirname "$0")/catalogue_ids.txt"

# The ids of the first list that the catalogue does not hold: each an id, or with "*" at its
# end a form the catalogue gives (a form of its own, or a fixed id that starts so). The
# catalogue's forms are an id with "*" for what follows, or "*" and how the id ends.
catalogue_misses() {  # GROUPED(0|1) < IDS, one a line ("group id" when grouped)
  python3 -c "$catalogue_py" "$catalogue" "$1"
}
catalogue_py='
import sys
grouped = sys.argv[2] == "1"
ids = sys.stdin.read().split()
entries = {}
for line in open(sys.argv[1]):
    if line.strip() and not line.startswith("#"):
        group, entry = line.split()
        entries.setdefault(group, []).append(entry)
def holds(entry, i):
    if i.endswith("*"):
        return entry == i or entry.startswith(i[:-1]) or (
            entry.endswith("*") and i[:-1].startswith(entry[:-1]))
    if entry.startswith("*"):
        return i.endswith(entry[1:])
    return entry == i or (entry.endswith("*") and i.startswith(entry[:-1]))
def known(group, i):
    groups = [group] if group else list(entries)
    return any(holds(e, i) for g in groups for e in entries.get(g, []))
if grouped:  # "group id" pairs
    print(" ".join(f"{g} {i}" for g, i in zip(ids[::2], ids[1::2]) if not known(g, i)))
else:
    print(" ".join(i for i in ids if not known(None, i)))
'

# Each row's ids are its group's in the catalogue.
misplaced="$(awk '!/^#/ && NF { for (i = 3; i <= NF; i++) print $2, $i }' "$table" | catalogue_misses 1)"
[ -z "$misplaced" ] || harness_fail "rows with ids their group does not hold: $misplaced"

# The editor with both videos, the first clip selected.
two_clips() {
  harness_start BREVEL_OPEN="$media/a.mp4,$media/b.mp4" BREVEL_TOOL=speed
  harness_wait_expr "s['tool'] == 'Speed' and s['importing'] == 0 and len(s['mainClips']) == 2"
}

# Lets the held copy go on and waits until it is finished.
copy_gate="$HARNESS_TMP/copy-gate"
copy_release() {
  : >"$copy_gate"
  harness_wait_state copying null
  ls "$HARNESS_CACHE/Preview copies" | grep -Eqx '[0-9a-f]{16}\.mp4' ||
    harness_fail "copy: no finished copy once let go"
}

# Starts the program in the scenario and waits until it has settled there; a drag it leaves
# held sets `held`, anything else it holds names its release step in `release`.
held=0
release=""
scenario() {  # NAME
  # The rows reached without input keep the offscreen window, whose size shows the track
  # scroller; the others need the X server's clicks.
  case "$1" in
    home | simple | advanced | export | format | copy | brand) HARNESS_PLATFORM=offscreen ;;
    *) HARNESS_PLATFORM=xcb ;;
  esac
  case "$1" in
    home) harness_start; harness_wait_state screen Home ;;
    simple | advanced)
      local mode=simple
      [ "$1" = advanced ] && mode=advanced
      harness_start BREVEL_OPEN="$media/a.mp4" BREVEL_TOOL=speed BREVEL_MODE="$mode"
      harness_wait_expr "s['tool'] == 'Speed' and s['importing'] == 0" ;;
    export)
      harness_start BREVEL_SCREEN=editor BREVEL_MENU=export
      harness_wait_expr "s['export'] is not None" ;;
    format) harness_start BREVEL_MENU=format ;;
    format-menu) two_clips; walk_do format-button ;;
    # With the magnet off, deleting the first clip leaves a gap; a click on it selects it.
    gap)
      two_clips
      walk_do tl-magnet key:Delete
      walk_do "$(walk_first gap-)" ;;
    marked) two_clips; walk_do key:i key:shift+Right key:o ;;
    empty) two_clips; walk_do key:ctrl+a key:Delete ;;
    box) two_clips; walk_do "hold:timeline:0.5:0.9:120:-40"; held=1 ;;
    drop) two_clips; walk_do rail-media "hold-to:$(walk_first asset-):timeline:0.7:0.5"; held=1 ;;
    # The big preview has room for the stage's own controls.
    big) two_clips; walk_do key:f; harness_wait_state bigPreview true ;;
    # With the magnet off the second clip, moved a little, snaps back to the first one's end.
    snap)
      two_clips
      walk_do tl-magnet
      walk_do "hold:clip-$(harness_get "$(harness_ask state)" mainClips.1):0.5:0.5:6:0"
      held=1 ;;
    # A big video's preview copy, held after its first pictures by the copy's gate until the
    # map has been read.
    copy)
      mkfifo "$copy_gate"
      harness_start BREVEL_OPEN="$media/big.mp4" BREVEL_PREVIEW_COPY_GATE="$copy_gate"
      harness_wait_expr "isinstance(s['copying'], float) and 0 < s['copying'] < 1"
      ls "$HARNESS_CACHE/Preview copies" | grep -q '\.part\.mp4$' ||
        harness_fail "copy: no unfinished copy while it is held"
      release=copy_release ;;
    brand) harness_start BREVEL_MENU=brand; harness_wait_state screen Home ;;
    brand-reset) harness_start BREVEL_MENU=brand; walk_do brand-reset ;;
    captions)
      harness_start BREVEL_OPEN="$media/a.mp4"
      harness_wait_expr "s['importing'] == 0 and len(s['mainClips']) == 1"
      walk_do rail-captions captions-options ;;
    # A language with a speech model of its own.
    hindi)
      harness_start BREVEL_OPEN="$media/a.mp4"
      harness_wait_expr "s['importing'] == 0 and len(s['mainClips']) == 1"
      walk_do rail-captions captions-options lang-2 ;;
    # The first clip's look copied and pasted onto the second one opens the chooser.
    paste)
      two_clips
      walk_do key:ctrl+alt+c "clip-$(harness_get "$(harness_ask state)" mainClips.1)" \
        key:ctrl+alt+v ;;
    infographic)
      harness_start BREVEL_OPEN="$media/a.mp4"
      harness_wait_expr "s['importing'] == 0"
      walk_do rail-infographic ;;
    # A search that nothing in the gallery matches.
    gfx-search)
      harness_start BREVEL_OPEN="$media/a.mp4"
      harness_wait_expr "s['importing'] == 0"
      walk_do rail-infographic gfx-search
      harness_keys q x q x ;;
    # B covers half a second at the playhead with a bleep, which is then selected.
    bleep)
      harness_start BREVEL_OPEN="$media/a.mp4"
      harness_wait_expr "s['importing'] == 0 and len(s['mainClips']) == 1"
      walk_do key:b ;;
    ramp) two_clips; walk_do tool-more ;;
    # Captions made from the speech: their list and styles show once the run has ended.
    captioned)
      harness_start BREVEL_OPEN="$media/talk.mp4" BREVEL_MODEL_DIR="$models" BREVEL_TEST_ANY_MODEL=1
      harness_wait_expr "s['importing'] == 0 and len(s['mainClips']) == 1"
      walk_do rail-captions make-captions
      harness_wait_expr "not s['transcribing'] and s['undo'] == 2" ;;
    # The inspector's Speed tab draws the ramp's graph.
    ramped)
      harness_start BREVEL_OPEN="$media/a.mp4" BREVEL_MODE=advanced
      harness_wait_expr "s['importing'] == 0 and len(s['mainClips']) == 1"
      walk_do "clip-$(harness_get "$(harness_ask state)" mainClips.0)" tab-speed ;;
    # The open Speed panel holds the bar until "tools-done" gives the clip tools back.
    mask) two_clips; walk_do tools-done ctx-more ctx-mask tool-more mask-rect ;;
    animate) two_clips; walk_do tools-done ctx-more ctx-animate tool-more ;;
    *) harness_fail "no set-up for the scenario $1" ;;
  esac
}

# Ids the views tag beyond the catalogue, for the containers and boxes that other tests and
# clients find: known, so that only a new one fails here.
beyond="Editor home-scroll drawer top-bar media-list text-tool framing-layout brand-body
brand-scrim captions-drawer paste-look-scrim paste-look-title inspector-scrollbar-thumb"
# Ids outside the catalogue, gathered over every scenario so one run names them all.
outside_all=""
for name in $(awk '!/^#/ && NF { print $1 }' "$table" | uniq); do
  scenario "$name"
  rows="$(awk -v s="$name" '$1 == s { $1 = ""; print }' "$table")"
  # Each row's ids, waited for together: the frame that shows them may still be coming.
  got="$(harness_poll map '
all(all((any(k.startswith(i[:-1]) for k in m["items"]) if i.endswith("*") else i in m["items"])
        for i in row.split()[1:]) for row in a[0].splitlines())' '
"; ".join(row.split()[0] + ": " + i for row in a[0].splitlines() for i in row.split()[1:]
          if not (any(k.startswith(i[:-1]) for k in m["items"]) if i.endswith("*") else i in m["items"]))' \
    "$rows")" || harness_fail "$name: missing ${got#last: }"
  outside="$(harness_get "$(harness_ask map)" items |
    python3 -c 'import json, sys; print("\n".join(json.load(sys.stdin)))' |
    { grep -vxF -f <(printf '%s\n' $beyond) || true; } | catalogue_misses 0)"
  [ -z "$outside" ] || outside_all+="$name: $outside; "
  [ "$held" = 0 ] || walk_release
  [ -z "$release" ] || "$release"
  held=0
  release=""
  harness_stop
done
[ -z "$outside_all" ] || harness_fail "ids outside the catalogue: $outside_all"
echo "catalogue walk: ok"
