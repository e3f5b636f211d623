#!/usr/bin/env bash
# Export through the desktop's own portal, as a fresh machine has it after scripts/install-deps:
# on a private session bus, xdg-desktop-portal and its GTK side start on demand; the file
# window they draw takes Return, which accepts the proposed name, and the file is written.
# On a bus without those services the notice names the package to install and nothing is
# exported. Skipped (77) where the two packages are not installed.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg ffprobe dbus-daemon dbus-send dbus-update-activation-environment xdotool
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
mkdir -p "$media"
editor_video "$media/c.mp4" 2
harness_xvfb 1600x1000x24

# Ctrl+E, then Export: the dialog asks the desktop for the file's place.
ask_for_file() {
  editor_start QT_QPA_PLATFORM=xcb "$@" -- "$media/c.mp4"
  harness_wait_expr "s['duration'] > 0"
  editor_close_notice
  harness_keys ctrl+e
  harness_wait_state export '{"phase":"choose"}'
  harness_click export-go
}

# Without the portal's services: a bus of its own that starts nothing on demand.
dbus-daemon --config-file="$(dirname "$0")/bare_bus.conf" --nofork --print-address=1 \
  >"$HARNESS_TMP/bare-bus.address" &
HARNESS_PIDS+=($!)
harness_until test -s "$HARNESS_TMP/bare-bus.address" || harness_fail "the bare bus did not start"
ask_for_file DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$HARNESS_TMP/bare-bus.address")"
want="The file window couldn't open: this computer is missing the desktop's file-window service. Install xdg-desktop-portal-gtk"
harness_wait_expr "(s['notice'] or '').startswith(\"$want\")"
harness_expect "the export without a file window" "$(harness_state export)" '{"phase":"choose"}'
harness_stop

if [ ! -x /usr/libexec/xdg-desktop-portal ] || [ ! -x /usr/libexec/xdg-desktop-portal-gtk ]; then
  echo "skipped: xdg-desktop-portal and xdg-desktop-portal-gtk are not installed"
  exit 77
fi

# The services this bus starts get the test's screen, and a home of their own. The portal's
# document store mounts itself in their runtime folder: let go before the folder is removed.
portal_home="$HARNESS_TMP/portal-home"
mkdir -p "$portal_home/run"
chmod 700 "$portal_home/run"
trap 'fusermount3 -u -z "$portal_home/run/doc" 2>/dev/null || true; harness_cleanup' EXIT
dbus-update-activation-environment DISPLAY="$DISPLAY" HOME="$portal_home" \
  XDG_RUNTIME_DIR="$portal_home/run" XDG_CONFIG_HOME="$portal_home/config" \
  XDG_DATA_HOME="$portal_home/share" XDG_CACHE_HOME="$portal_home/cache" \
  GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 GTK_A11Y=none ||
  harness_fail "the bus took no environment for its services"

ask_for_file
# The GTK side is started by the first request, on this bus; its file window then shows.
owner_pid() {  # NAME
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null |
    sed -n 's/^ *uint32 //p'
}
gtk=""
harness_until eval 'gtk="$(owner_pid org.freedesktop.impl.portal.desktop.gtk)"; [ -n "$gtk" ]' ||
  harness_fail "xdg-desktop-portal-gtk was not started: $(harness_state notice)"
wid=""
harness_until eval 'wid="$(xdotool search --onlyvisible --pid "$gtk" 2>/dev/null | tail -n1)"; [ -n "$wid" ]' ||
  harness_fail "no file window of the portal: $(harness_state notice)"
# Drawn once it has a size on the screen; the picture is for people to look at.
harness_until eval '[ "$(xdotool getwindowgeometry "$wid" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")" -gt 100 ]' ||
  harness_fail "the file window has no size"
harness_shot portal-file-window || echo "note: no screenshot"
xdotool windowfocus --sync "$wid"
xdotool key Return
harness_wait_state export.phase done
path="$(harness_state export.path)"
# The new project is named after the video it was made from.
harness_expect "the file's name" "$(basename "$path")" "c.mp4"
duration="$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$path")"
python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - 2) <= 0.1 else 1)" "$duration" ||
  harness_fail "the exported file lasts $duration s"
harness_stop
echo "export through the real portal: ok"
