#!/usr/bin/env bash
# The first start greets the user in three pages: Next twice reaches "Where to start" with its
# three ways to begin; Skip, a press on the backdrop and each of the three buttons close it and
# write "welcome-seen", so the next start shows none; "Templates" shows the template picker for
# a new project, whose "More from the library" opens the library sheet over it; "Make a Short"
# starts a project and asks the desktop for its videos.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
harness_need python3 xdotool dbus-send

log="$HARNESS_TMP/portal.log"
harness_fake_portal FAKE_PORTAL_LOG="$log"
harness_xvfb

# A fresh data root per way out: each start is a first start.
first_start() {  # NAME [VAR=VALUE ...]
  local data="$HARNESS_TMP/$1/data"
  mkdir -p "$data"
  harness_start -BREVEL_NO_WELCOME BREVEL_DATA_DIR="$data" "${@:2}"
  harness_poll map 'all(k in m["items"] for k in a)' '' welcome-scrim welcome welcome-skip \
    welcome-next >/dev/null || harness_fail "$1: no welcome screen at a first start"
}

seen() {  # NAME
  harness_until test -f "$HARNESS_TMP/$1/welcome-seen" || harness_fail "$1: no welcome-seen"
  harness_expect "$1's marker" "$(cat "$HARNESS_TMP/$1/welcome-seen")" seen
  harness_poll map '"welcome" not in m["items"]' >/dev/null || harness_fail "$1 left it open"
}

first_start pages
sleep 0.3
harness_shot welcome_page_1
harness_click welcome-next
sleep 0.3
harness_shot welcome_page_2
harness_click welcome-next
harness_poll map 'all(k in m["items"] for k in a) and "welcome-next" not in m["items"]' '' \
  welcome-templates welcome-moments welcome-short >/dev/null ||
  harness_fail "the last page lacks its three buttons"
sleep 0.3
harness_shot welcome_page_3
harness_click welcome-skip
seen pages
harness_stop
# The next start shows none.
harness_start -BREVEL_NO_WELCOME BREVEL_DATA_DIR="$HARNESS_TMP/pages/data"
harness_wait_state screen Home
sleep 0.5
harness_ask map | grep -q '"welcome"' && harness_fail "the welcome came back after it was closed"
harness_stop

first_start backdrop
harness_click welcome-next
xy="$(harness_point_of welcome-scrim 0.02 0.5)"
# shellcheck disable=SC2086
xdotool mousemove --window "$(harness_window)" $xy click 1
seen backdrop
harness_wait_state screen Home
harness_stop

printf '{"items": []}' >"$HARNESS_TMP/catalog.json"
first_start templates BREVEL_CATALOG_URL="file://$HARNESS_TMP/catalog.json"
harness_click welcome-next
harness_click welcome-next
harness_click welcome-templates
seen templates
harness_wait_state templatePicker true
harness_wait_state screen Home
# The new-project form: no place in a video to choose, the sample project offered.
harness_poll map 'all(k in m["items"] for k in a) and "template-at-start" not in m["items"]' '' \
  template-grid template-more template-sample >/dev/null ||
  harness_fail "the template picker is not drawn in its new-project form"
sleep 0.3
harness_shot welcome_templates
harness_click template-more
harness_poll map 'all(k in m["items"] for k in a)' '' content-window template-grid >/dev/null ||
  harness_fail "More from the library did not open the library sheet over the picker"
# The empty catalog has arrived: its line shows and the loading line has gone.
harness_poll map '"content-empty" in m["items"] and "content-loading" not in m["items"]' >/dev/null ||
  harness_fail "the library sheet never showed the empty catalog"
sleep 0.3
harness_shot welcome_templates_library
harness_stop

: >"$log"
first_start short
harness_click welcome-next
harness_click welcome-next
harness_click welcome-short
seen short
harness_wait_state screen Editor
harness_wait_state name Untitled
harness_until grep -q '^OpenFile' "$log" || harness_fail "Make a Short asked for no video"
harness_stop
echo "welcome: ok"
