#!/usr/bin/env bash
# The editor's state as the automation port reports it right after start: Home and the view's
# start values, and the start-up variables that change them.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

# The offscreen screen is smaller than the window's smallest size.
harness_start BREVEL_WINDOW=1440x900
s="$(harness_ask state)"
check() {  # check KEY WANT
  local got
  got="$(harness_get "$s" "$1")" || harness_fail "no $1 in the state"
  [ "$got" = "$2" ] || harness_fail "$1 is $got, not $2 (${label:-defaults})"
}
check screen Home
check mode Simple
check tool null
check panel Media
check playing false
check playhead 12.0
check selection null
check alsoSelected 0
check undo 0
check redo 0
check zoom 28.0
check saved true
default_aspect="$(harness_get "$s" aspect)"
[ "$default_aspect" != Square ] || harness_fail "the sample project is already square"
head -n1 "$HARNESS_DATA/../app.log" | grep -q " Tavelin 1.0.0 started on linux$" \
  || harness_fail "app.log: $(head -n1 "$HARNESS_DATA/../app.log")"
harness_stop
[ "$HARNESS_STATUS" = 0 ] || harness_fail "SIGTERM ended the editor with $HARNESS_STATUS"

label="editor, advanced, 1:1"
harness_start BREVEL_WINDOW=1440x900 BREVEL_SCREEN=editor BREVEL_MODE=advanced BREVEL_ASPECT=1:1
s="$(harness_ask state)"
check screen Editor
check mode Advanced
check aspect Square
harness_stop

# Only the exact words count; an aspect that does not parse leaves the sample's.
label="near misses"
harness_start BREVEL_WINDOW=1440x900 BREVEL_SCREEN=Editor BREVEL_MODE=advanced2 \
  BREVEL_ASPECT=square
s="$(harness_ask state)"
check screen Home
check mode Simple
check aspect "$default_aspect"
harness_stop
echo "ok"
