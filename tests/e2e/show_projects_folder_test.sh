#!/usr/bin/env bash
# File › Show Projects Folder on a private session bus whose portal is the project's fake: the
# projects folder goes to the desktop (made first when missing), a project saved to a file
# shows that file instead, success shows nothing, and a desktop that can't show it gives the
# notice that names the missing service.
set -euo pipefail
if [ -z "${TAVELIN_E2E_BUS:-}" ]; then
  exec env TAVELIN_E2E_BUS=1 dbus-run-session --config-file="$(dirname "$0")/bare_bus.conf" \
    -- bash "$0" "$@"
fi
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg dbus-send xdotool

media="$HARNESS_TMP/media"
out="$HARNESS_TMP/out"
log="$HARNESS_TMP/portal.log"
mkdir -p "$media" "$out"
editor_video "$media/c.mp4" 1

portal_start() {  # [VAR=VALUE ...]
  harness_fake_portal FAKE_PORTAL_LOG="$log" FAKE_PORTAL_SAVE="$out/talk" \
    FAKE_PORTAL_OPEN="$media/c.mp4" "$@"
}
portal_stop() { harness_fake_portal_stop; }
logged() {  # LINE
  grep -qxF "$1" "$log" 2>/dev/null
}
show_projects_folder() {
  harness_click menu-File
  harness_click menu-item-show-projects-folder
}

portal_start
harness_xvfb
# Home on a first run: nothing has made the projects folder yet.
projects="$HARNESS_TMP/first run/Projects"
harness_start BREVEL_DATA_DIR="$projects"
harness_wait_state screen Home
[ -d "$projects" ] && harness_fail "the projects folder was there before it was asked for"
show_projects_folder
harness_until logged "OpenDirectory $projects" || harness_fail "not shown: $(cat "$log")"
[ -d "$projects" ] || harness_fail "the projects folder was not made"
# A picker asked next is answered after the folder's answer: once its file is in, the folder's
# answer has been read too, and it showed nothing.
harness_keys ctrl+i
harness_wait_expr "len(s['mainClips']) == 1"
# Only the import's own notice may show.
notice="$(harness_state notice)"
case "$notice" in
  null | "Project set to "*) ;;
  *) harness_fail "the notice after the folder was shown: $notice" ;;
esac

# A project with a file of its own shows that file.
harness_keys ctrl+shift+s
harness_until test -f "$out/talk.tavelin" || harness_fail "not saved: $(cat "$log")"
show_projects_folder
harness_until logged "OpenDirectory $out/talk.tavelin" || harness_fail "the file not shown: $(cat "$log")"
harness_stop

# The desktop can't show it: the notice says why, and which service to install.
portal_stop
portal_start FAKE_PORTAL_URI_FAIL=1
harness_start BREVEL_SCREEN=editor
show_projects_folder
harness_until logged "OpenDirectory $HARNESS_DATA" || harness_fail "not asked: $(cat "$log")"
want="The folder couldn't be shown: this computer is missing the desktop's file-window service. Install xdg-desktop-portal-gtk"
harness_wait_expr "(s['notice'] or '').startswith(\"$want\")"
harness_stop
echo "show projects folder: ok"
