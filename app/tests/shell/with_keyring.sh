#!/bin/bash
# Runs the keyring tests inside a private session bus (dbus-run-session) with a headless,
# unlocked keyring of their own, as the desktop would have it.
set -euo pipefail
tests="$1"
home="$(mktemp -d)"
mkdir -m 700 "$home/run"
HOME="$home" XDG_RUNTIME_DIR="$home/run" \
  gnome-keyring-daemon --foreground --unlock --components=secrets < <(printf 'test\n') \
  >"$home/daemon.log" 2>&1 &
daemon=$!
trap 'kill "$daemon" 2>/dev/null || true; rm -rf "$home"' EXIT
owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
    grep -q "boolean true"
}
for _ in $(seq 600); do owned && break; kill -0 "$daemon" 2>/dev/null || break; sleep 0.05; done
owned || { cat "$home/daemon.log" >&2; exit 1; }
export TAVELIN_TEST_KEYRING=1
"$tests" --gtest_filter='Keyring*'
