#!/usr/bin/env bash
# The element id catalogue in the real program: for each scenario of catalogue_walk.txt the
# "map" reply holds every fixed id listed for it and at least one id of each listed form with a
# variable part; a missing id fails with its group and name.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg

media="$HARNESS_TMP/media"
mkdir -p "$media"
editor_video "$media/a.mp4" 2
table="$(dirname "$0")/catalogue_walk.txt"

# Starts the program in the scenario and waits until it has settled there.
scenario() {  # NAME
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
    *) harness_fail "no set-up for the scenario $1" ;;
  esac
}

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
  harness_stop
done
echo "catalogue walk: ok"
