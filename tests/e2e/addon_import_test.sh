#!/usr/bin/env bash
# The add-on import as the library probe runs it: a LUT lands in the data root's add-ons folder
# (exit 0, its notice printed) and a file that is no add-on is refused (exit 1, the reason). A
# caption style added that way reads over the base caption look (capitals, size 0.044), and a
# file that is no caption style reads as none.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

probe="$HARNESS_BIN/tavelin_library_probe"
data="$HARNESS_TMP/data"
mkdir -p "$data"
export BREVEL_DATA_DIR="$data/Projects"
printf 'LUT_3D_SIZE 2\n' >"$HARNESS_TMP/Night Blue.CUBE"
printf '[1, 2]\n' >"$HARNESS_TMP/list.json"

out="$("$probe" addon "$HARNESS_TMP/Night Blue.CUBE")" || harness_fail "the LUT was refused: $out"
harness_expect "the LUT's notice" "$out" "Added the LUT. It's ready to use."
cmp -s "$HARNESS_TMP/Night Blue.CUBE" "$data/Add-ons/luts/Night Blue.CUBE" ||
  harness_fail "the LUT was not copied into the add-ons folder"

code=0
out="$("$probe" addon "$HARNESS_TMP/list.json")" || code=$?
harness_expect "a JSON list's exit code" "$code" 1
harness_expect "a JSON list's reason" "$out" "That isn't an add-on this version understands: a template, caption style or look (.json), a LUT (.cube), or a folder of sticker pictures (.png)."

printf '{"name":"Loud","style":{"color":"#FF0000"}}' >"$HARNESS_TMP/Loud.json"
"$probe" addon "$HARNESS_TMP/Loud.json" >/dev/null || harness_fail "the caption style was refused"
out="$("$probe" caption-style "$data/Add-ons/caption styles/Loud.json")"
python3 - "$out" <<'PY' || harness_fail "the caption style read back as: $out"
import json, sys
name, style = sys.argv[1].split("\n")
style = json.loads(style)
assert name == "Loud", name
assert style["color"] == "#FF0000" and style["uppercase"] is True, style
assert abs(style["size"] - 0.044) < 1e-6, style
PY
harness_expect "a JSON list as a caption style" "$("$probe" caption-style "$HARNESS_TMP/list.json")" none
echo "ok"
