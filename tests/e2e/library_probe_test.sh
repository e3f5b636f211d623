#!/usr/bin/env bash
# The library probe on the data root the editor would use: the index's items as lines (or
# "none"), the size texts, storage.json read with a usable chosen folder, with the cache folder
# forced and with a chosen folder that can't be used, and a wrong call's exit code.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

probe="$HARNESS_BIN/tavelin_library_probe"
[ -x "$probe" ] || harness_fail "missing $probe"
data="$HARNESS_TMP/data"
mkdir -p "$data/Projects" "$HARNESS_TMP/library" "$HARNESS_TMP/disk"
export BREVEL_DATA_DIR="$data/Projects"
unset BREVEL_CACHE_DIR

cat >"$HARNESS_TMP/library/index.json" <<'JSON'
{"music": [{"title": "Calm", "file": "music/calm.wav", "mood": "chill", "seconds": 12.5},
           {"title": "Away", "file": "../../away.wav", "mood": "chill", "seconds": 3}],
 "stickers": [{"title": "Star", "file": "stickers/star.png", "group": "shapes"}]}
JSON
harness_expect "the index" "$("$probe" index "$HARNESS_TMP/library")" \
  "$(printf 'music\tCalm\tmusic/calm.wav\tchill\t\t12.5\nstickers\tStar\tstickers/star.png\t\tshapes\t0')"
harness_expect "a folder without an index" "$("$probe" index "$HARNESS_TMP/disk")" none

harness_expect "the size texts" \
  "$("$probe" size-text 1572864000) $("$probe" size-text 1047527424) $("$probe" size-text 1048576000)" \
  "1.5 GB 999 MB 1.0 GB"

printf '{"previewLimitGb":20,"previewFolder":"%s"}' "$HARNESS_TMP/disk" >"$data/storage.json"
harness_expect "a usable chosen folder" "$("$probe" storage-load)" \
  "$(printf '20\n%s\n-' "$HARNESS_TMP/disk")"
harness_expect "the forced cache folder" "$(BREVEL_CACHE_DIR="$HARNESS_TMP/cache" "$probe" storage-load)" \
  "$(printf '20\n-\n-')"
printf '{"previewLimitGb":5,"previewFolder":"%s"}' "$HARNESS_TMP/disk/file" >"$data/storage.json"
printf 'x' >"$HARNESS_TMP/disk/file"
harness_expect "an unusable chosen folder" "$("$probe" storage-load)" \
  "$(printf '8\n-\nThe folder you chose for preview copies (%s) isn'"'"'t available, so Tavelin is using its usual folder for now.' "$HARNESS_TMP/disk/file")"

code=0
"$probe" size-text lots >/dev/null 2>&1 || code=$?
harness_expect "a size that is no number" "$code" 1
echo "ok"
