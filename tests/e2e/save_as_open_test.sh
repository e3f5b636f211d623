#!/usr/bin/env bash
# Save As and Open through the desktop's file window, on a private session bus whose file
# chooser answers from the environment; the message when there is no file window; and a file
# the desktop opens with the running editor over org.freedesktop.Application.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg dbus-send xdotool

out="$HARNESS_TMP/out"
media="$HARNESS_TMP/media"
mkdir -p "$out" "$media"
editor_video "$media/c.mp4" 1

saved="$out/my talk.tavelin"
harness_fake_portal FAKE_PORTAL_SAVE="$out/my talk" FAKE_PORTAL_OPEN="$saved" \
  FAKE_PORTAL_LOG="$HARNESS_TMP/portal.log"

harness_xvfb
harness_start BREVEL_SCREEN=editor
name="$(harness_state name)"
harness_keys ctrl+shift+s
harness_wait_state notice \
  "Saved as my talk.tavelin. It keeps itself up to date as you edit; double-click it to carry on later."
[ -f "$saved" ] || harness_fail "no $saved: $(ls "$out")"
grep -q "SaveFile" "$HARNESS_TMP/portal.log" || harness_fail "no SaveFile asked: $(cat "$HARNESS_TMP/portal.log")"

# The desktop opens a video with the running editor: a new project holds it.
dbus-send --session --print-reply --dest=org.tavelin.Tavelin /org/tavelin/Tavelin \
  org.freedesktop.Application.Open "array:string:file://$media/c.mp4" >/dev/null ||
  harness_fail "Open was not answered"
harness_wait_expr "len(s['mainClips']) == 1 and s['name'] == 'c' and s['importing'] == 0"
harness_stop

# From Home, the file window's answer opens the saved file in the editor.
harness_start
harness_click home-open-file
harness_wait_state screen Editor
harness_wait_state name "$name"
harness_stop

# Without a file window the message comes at once, with the reason.
harness_fake_portal_stop
harness_start BREVEL_SCREEN=editor
harness_keys ctrl+shift+s
want="The file window couldn't open: this computer is missing the desktop's file-window service."
harness_wait_expr "(s['notice'] or '').startswith(\"$want\")"
harness_stop
echo "save as and open: ok"
