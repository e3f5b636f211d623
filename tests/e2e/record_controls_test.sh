#!/usr/bin/env bash
# The libX11 controls on a private X server: Ctrl+Shift+2 taken once per press (also with Caps
# Lock and Num Lock on), a second listener refused, the key given back after the listener
# goes, keep-above sent to the window of exactly that title, and the pointer track.
source "$(dirname "$0")/harness.sh"
harness_need xdotool xev xwininfo
probe="$HARNESS_BIN/tavelin_record_probe"
t="$HARNESS_TMP"

# Without X11, and under Wayland, the reasons.
harness_expect "no display" "$(env -u DISPLAY "$probe" reason)" \
  "No shortcut here (X11 isn't available): use the Stop button in the bar."
harness_expect "wayland" "$(XDG_SESSION_TYPE=Wayland DISPLAY=:1 "$probe" reason)" \
  "Wayland doesn't let a program listen for keys in other programs, so there's no shortcut here: use the Stop button in the bar."
json_of() { tail -n1 "$1"; }
track="$(env -u DISPLAY "$probe" cursor 0.1 | tail -n1)"
harness_expect "no X11 track" "$(harness_get "$track" samples)" "[]"
harness_expect "no X11 clicks" "$(harness_get "$track" clicksCaptured)" false

harness_xvfb 1366x768x24
harness_expect "with X11" "$("$probe" reason)" none

# The stop key: one "stop" per press.
"$probe" stop-key 30 >"$t/keys.out" 2>"$t/keys.err" &
keys=$!
harness_until grep -q '^ready$' "$t/keys.out" || harness_fail "no listener: $(cat "$t/keys.err")"
stops() { grep -c '^stop$' "$t/keys.out" || true; }
stops_at_least() { [ "$(stops)" -ge "$1" ]; }
press() {  # WANT: presses the key and waits for the WANT-th stop
  xdotool key ctrl+shift+2
  harness_until stops_at_least "$1" || harness_fail "press $1 was not taken"
}
press 1
xdotool key Caps_Lock
press 2
xdotool key Caps_Lock Num_Lock
press 3
xdotool key Num_Lock

# A second listener meets the first one's grab.
set +e
"$probe" stop-key 1 >"$t/second.out" 2>"$t/second.err"
code=$?
set -e
harness_expect "second listener" "$code" 1
harness_expect "second listener" "$(cat "$t/second.err")" "Another program already uses Ctrl+Shift+2."
kill -TERM "$keys"
wait "$keys" 2>/dev/null || true
harness_expect "one stop per press" "$(stops)" 3

# A listener that ends gives the key back to the focused program.
"$probe" stop-key 0.5 >"$t/short.out" 2>&1 || harness_fail "short listener: $(cat "$t/short.out")"
xev -name focus-target -geometry 200x200+0+0 >"$t/focus.out" 2>&1 &
HARNESS_PIDS+=($!)
harness_until xdotool search --name '^focus-target$' >/dev/null || harness_fail "no xev window"
wid="$(xdotool search --name '^focus-target$' | head -n1)"
xdotool windowfocus --sync "$wid"
xdotool key ctrl+shift+2
harness_until grep -q 'keysym 0x32, 2)' "$t/focus.out" || harness_fail "the key never reached xev"

# Keep-above: the request goes to the window of exactly that title, seen on the root with its
# data words (add, ABOVE, STICKY, from an application).
"$HARNESS_BIN/tavelin_root_messages" >"$t/root.out" 2>&1 &
HARNESS_PIDS+=($!)
harness_until grep -q '^ready$' "$t/root.out" || harness_fail "root not watched: $(cat "$t/root.out")"
ids_of() { xdotool search --name "^$1\$" 2>/dev/null | sort || true; }
more_than() { [ "$(ids_of "$1" | wc -l)" -gt "$2" ]; }
window() {  # TITLE: opens one more xev window of that title and prints its id
  local before
  before="$(ids_of "$1")"
  xev -name "$1" -geometry 50x50+300+300 >/dev/null 2>&1 &
  HARNESS_PIDS+=($!)
  harness_until more_than "$1" "$(printf '%s' "$before" | grep -c . || true)" ||
    harness_fail "no window $1"
  comm -13 <(printf '%s\n' "$before") <(ids_of "$1") | grep . | head -n1
}
longer="$(window "Tavelin recording bar 2")"
bar="$(window "Tavelin recording bar")"
harness_expect "keep-above" "$("$probe" keep-on-top "Tavelin recording bar")" true
state_messages() { grep ' _NET_WM_STATE ' "$t/root.out" || true; }
messages_at_least() { [ "$(state_messages | wc -l)" -ge "$1" ]; }
harness_until messages_at_least 1 || harness_fail "no _NET_WM_STATE message: $(cat "$t/root.out")"
harness_expect "the bar's message" "$(state_messages | tail -n1 | cut -d' ' -f2-)" \
  "_NET_WM_STATE 32 1 _NET_WM_STATE_ABOVE _NET_WM_STATE_STICKY 1 0"
harness_expect "the bar's window" "$(( $(state_messages | tail -n1 | cut -d' ' -f1) ))" "$bar"
[ "$longer" != "$bar" ] || harness_fail "the two titles found one window"
# Two windows of one title at one level: the last listed gets it.
first="$(window Twin)"
second="$(window Twin)"
[ "$first" != "$second" ] || harness_fail "one Twin window"
# The root's children in the server's order, bottom to top.
last="$(xdotool search --name '^Twin$' | tail -n1)"
harness_expect "twins" "$("$probe" keep-on-top Twin)" true
harness_until messages_at_least 2 || harness_fail "no second message"
harness_expect "the last twin" "$(( $(state_messages | tail -n1 | cut -d' ' -f1) ))" "$(( last ))"
harness_expect "no such window" "$("$probe" keep-on-top "Nobody")" false

# The pointer at the screen's middle, held down for a second and a half: one click there.
xdotool mousemove 683 384
"$probe" cursor 4 >"$t/cursor.out" 2>"$t/cursor.err" &
cur=$!
harness_until grep -q '^started$' "$t/cursor.out" || harness_fail "no cursor recorder"
xdotool mousedown 1
sleep 1.5  # the press being recorded, not a wait for anything
xdotool mouseup 1
harness_ended "$cur"
[ "$HARNESS_ENDED" = "exit status 0" ] || harness_fail "cursor: $(cat "$t/cursor.err")"
python3 - "$(json_of "$t/cursor.out")" <<'PY' || harness_fail "track: $(json_of "$t/cursor.out")"
import json, sys
t = json.loads(sys.argv[1])
assert t["version"] == 1 and t["clicksCaptured"] is True
assert t["samples"] and all(s[1:] == [0.5, 0.5] for s in t["samples"]), t["samples"]
assert len(t["clicks"]) == 1 and (t["clicks"][0]["x"], t["clicks"][0]["y"]) == (0.5, 0.5)
PY
echo ok
