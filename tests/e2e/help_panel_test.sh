#!/usr/bin/env bash
# The Help panel in the real editor: its three tabs, the cards coming in after opening, the
# search, the support buttons and "Show me" with and without a project. Checked through "map"
# and "state". TAVELIN_SHOT_DIR keeps the screenshots of the tabs.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
harness_need python3 ffmpeg

has() { harness_poll map 'a[0] in m["items"]' '' "$1" >/dev/null || harness_fail "no $1"; }
cards() {  # COND over n, the number of "feature-" ids in the map
  harness_poll map "(lambda n: $1)(sum(k.startswith('feature-') for k in m['items']))" \
    "sum(k.startswith('feature-') for k in m['items'])"
}
search() {
  harness_click help-search
  xdotool key --delay 20 ctrl+a BackSpace
  [ -z "$1" ] || xdotool type --delay 10 "$1"
  harness_keys
}

harness_xvfb
harness_start BREVEL_WINDOW=1440x900 BREVEL_SCREEN=editor
harness_click shortcuts
for id in shortcuts-window help-features help-shortcuts help-support help-search; do has "$id"; done
# The cards come in over a few frames until every topic has one.
cards 'n == 109' >/dev/null || harness_fail "not every card showed: $(cards 'n == 109')"
harness_shot help-features

search zzzq
cards 'n == 0' >/dev/null || harness_fail "cards for zzzq: $(cards 'n == 0')"
search ""
cards 'n > 0' >/dev/null || harness_fail "no cards without a query"

harness_click help-shortcuts
has shortcut-sheet
harness_poll map '"help-search" not in m["items"]' >/dev/null || harness_fail "the search stayed"
harness_shot help-shortcuts
harness_click help-support
for id in support-rate support-report support-contact support-copy support-update support-credits; do
  has "$id"
done
harness_click support-credits
has credits
harness_shot help-support

# Show me takes the user to the Audio drawer and closes the panel.
harness_click help-features
search "free music"
harness_click show-free-music
harness_poll map '"shortcuts-window" not in m["items"]' >/dev/null || harness_fail "the panel stayed"
harness_wait_state panel Audio
harness_stop

# Without a project the captions need one first, and Home stays.
harness_start BREVEL_WINDOW=1440x900
harness_click nav-help
search "automatic captions"
harness_click show-automatic-captions
harness_wait_state notice "Open a project first (or start a new one), then use Show me again."
harness_expect "screen" "$(harness_state screen)" Home
harness_stop
echo ok
