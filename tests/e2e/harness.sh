# Harness for end-to-end tests of the real `tavelin`: sourced by tests/e2e/*_test.sh.
#
# It starts the program in a temporary home with its own BREVEL_DATA_DIR and BREVEL_CACHE_DIR,
# BREVEL_NO_WELCOME=1, BREVEL_NO_UPDATE_CHECK=1, BREVEL_TEST_FREE_SPACE_GB=100 and BREVEL_QA_PORT at a free port, waits for
# the automation port, asks it, and stops the program. Without harness_xvfb the window is
# offscreen; with it the program draws on a private Xvfb (xcb) so xdotool can click.
#
#   source "$(dirname "$0")/harness.sh"
#   harness_need ffmpeg xwininfo        # fails unless each program is on the PATH
#   harness_xvfb [WxHxD]                # optional, before harness_start: real input needed
#   harness_start [VAR=VALUE ...]       # extra environment, e.g. BREVEL_SCREEN=editor
#   harness_ask state perf              # one connection, one reply line printed per command
#   harness_send $'map\r\n' 1           # raw bytes, then read N reply lines
#   s="$(harness_ask state)"
#   harness_get "$s" screen             # a value of a reply: text bare, else compact JSON
#   harness_get "$s" export.phase       # dotted keys and list indexes (mainClips.0)
#   harness_click stage                 # xdotool at the centre of the "map" box "stage"
#   harness_state playhead              # one value of "state"
#   harness_wait_state undo 1           # polls "state" until the value is the one wanted
#   harness_poll map 'COND' ['SHOW']    # polls a command until a python test of its reply holds
#   harness_until COMMAND [ARG...]      # runs a shell command until it succeeds (files and such)
#   harness_shot NAME                   # the X screen as NAME.png ($TAVELIN_SHOT_DIR keeps it)
#   harness_fake_portal [VAR=VALUE ...] # the test portal on the session bus (FAKE_PORTAL_*)
#   harness_fake_portal_stop            # ... and gone again, its name free
#   harness_press X Y KEY...            # keys, then waits until the view saw the pointer at X,Y
#   harness_keys KEY...                 # the same at a pointer place of its own each time
#   harness_expect WHAT GOT WANT        # fails unless GOT is WANT
#   stalled_file PATH                   # a pipe held open that never gives a byte ($STALLED_PID)
#   harness_stop                        # SIGTERM; waits; $HARNESS_STATUS is its exit code; a
#                                       # sanitizer's report in its log fails the test
#   harness_fail "message"              # prints the message and the program's log, exits 1
#
# After harness_start: $HARNESS_PID, $HARNESS_PORT, $HARNESS_LOG (the program's stderr),
# $HARNESS_HOME, $HARNESS_DATA (BREVEL_DATA_DIR) and $HARNESS_CACHE. $HARNESS_TMP holds it
# all and is removed on exit, with every process the harness started. Each wait gives up after
# $HARNESS_WAIT seconds (60) of the wall clock. Several programs may run at once with
# harness_launch (no port wait; see there); harness_listeners PID lists where a process listens.
# Needs bash, python3 (JSON), ss from iproute2; Xvfb, xdpyinfo and xdotool for harness_xvfb.

set -euo pipefail

HARNESS_BIN="${TAVELIN_BIN:?TAVELIN_BIN must name the folder of the built programs}"
HARNESS_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
HARNESS_TMP="$(mktemp -d /tmp/tavelin-e2e-XXXXXX)"
HARNESS_PIDS=()
HARNESS_PLATFORM=offscreen
HARNESS_PID=""
HARNESS_PORT=""
HARNESS_STATUS=""
# Every process this run starts carries the mark, so a signal goes only to processes of ours:
# under a parallel suite the number of one that ended is soon another test's.
export TAVELIN_E2E_MARK="$HARNESS_TMP"

harness_ours() {  # PID
  grep -qszxF "TAVELIN_E2E_MARK=$HARNESS_TMP" "/proc/$1/environ"
}

harness_cleanup() {
  local p
  for p in "${HARNESS_PIDS[@]}"; do
    ! harness_ours "$p" || kill -TERM "$p" 2>/dev/null || true
  done
  for p in "${HARNESS_PIDS[@]}"; do
    for _ in $(seq 50); do harness_ours "$p" || break; sleep 0.1; done
    ! harness_ours "$p" || kill -KILL "$p" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$HARNESS_TMP"
}
trap harness_cleanup EXIT

harness_fail() {
  echo "FAIL: $*" >&2
  if [ -n "${HARNESS_LOG:-}" ] && [ -f "$HARNESS_LOG" ]; then
    echo "--- program log (last 40 lines)" >&2
    tail -n 40 "$HARNESS_LOG" >&2
  fi
  exit 1
}

# How a program of this shell that has ended ended, in $HARNESS_ENDED: its exit status, or
# the signal. Not in $(...): a subshell can't wait for this shell's programs.
harness_ended() {  # PID
  local rc=0
  wait "$1" || rc=$?
  if ((rc > 128)); then HARNESS_ENDED="signal $((rc - 128))"; else HARNESS_ENDED="exit status $rc"; fi
}

# A TCP port nobody listens on right now.
harness_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

harness_need() {  # PROGRAM...
  local tool
  for tool in "$@"; do type -P "$tool" >/dev/null || harness_fail "missing $tool"; done
}

# The tests read JSON with many short python3 runs: the system's interpreter starts in a
# tenth of the time of a version manager's shim, which matters on a busy machine.
# A link on PATH rather than a shell function, so a python3 started in the background is
# the process its pid names.
if [ -x /usr/bin/python3 ]; then
  mkdir -p "$HARNESS_TMP/bin"
  ln -sf /usr/bin/python3 "$HARNESS_TMP/bin/python3"
  PATH="$HARNESS_TMP/bin:$PATH"
fi

# xdotool's --sync waits have no limit of their own: one that never ends fails the test with
# its words instead of running into CTest's timeout with nothing said.
xdotool() {
  local code=0
  timeout 60 xdotool "$@" || code=$?
  [ "$code" != 124 ] || harness_fail "xdotool $* did not finish in 60 s"
  return "$code"
}

# A private X server; later programs draw on it through xcb.
harness_xvfb() {  # [WxHxD]
  harness_need Xvfb xdpyinfo xdotool
  source "$HARNESS_DIR/xvfb.sh"
  xvfb_start "$HARNESS_TMP" "${1:-1600x1000x24}" \
    || harness_fail "Xvfb did not start: $(cat "$HARNESS_TMP/xvfb.log")"
  HARNESS_PIDS+=("$XVFB_PID")
  HARNESS_PLATFORM=xcb
}

# Starts one program in a fresh home: $HARNESS_LAUNCHED_PID, $HARNESS_LAUNCHED_HOME. The
# caller's VAR=VALUE words come last, so they override the defaults; "-VAR" unsets VAR.
# Call it directly, not in $(...): the program must stay a child of the test's shell.
harness_launch() {
  local n=$(( ${#HARNESS_PIDS[@]} + 1 ))
  local home="$HARNESS_TMP/run$n"
  mkdir -p "$home/data" "$home/cache" "$home/xdg-run" "$home/config"
  chmod 700 "$home/xdg-run"
  local env_args=(
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/share"
    XDG_CACHE_HOME="$home/cache-xdg" XDG_RUNTIME_DIR="$home/xdg-run"
    QT_QPA_PLATFORM="$HARNESS_PLATFORM"
    BREVEL_DATA_DIR="$home/data" BREVEL_CACHE_DIR="$home/cache"
    BREVEL_NO_WELCOME=1 BREVEL_NO_UPDATE_CHECK=1 OMP_WAIT_POLICY=passive
    BREVEL_UPDATE_FEED=http://127.0.0.1:9/latest.json
    # The disk the tests run on may be nearly full; preview copies must not hang on it.
    BREVEL_TEST_FREE_SPACE_GB=100
  )
  local unset_args=() a i
  for a in "$@"; do
    if [[ "$a" == -* ]]; then
      unset_args+=(-u "${a#-}")
      # -VAR also drops the harness's own default, e.g. -BREVEL_NO_UPDATE_CHECK.
      for i in "${!env_args[@]}"; do
        [[ "${env_args[$i]}" == "${a#-}="* ]] && unset 'env_args[i]'
      done
    else
      env_args+=("$a")
    fi
  done
  env "${unset_args[@]}" "${env_args[@]}" "$HARNESS_BIN/tavelin" \
    >"$home/stdout.log" 2>"$home/stderr.log" &
  HARNESS_PIDS+=($!)
  HARNESS_LAUNCHED_PID=$!
  HARNESS_LAUNCHED_HOME="$home"
}

# Every wait of the harness ends after this many seconds of the wall clock, however slow the
# machine makes each look: a condition that never comes fails with its words in good time.
HARNESS_WAIT="${HARNESS_WAIT:-60}"

# Waits until the program itself listens on the port: 1 when it ended first, 2 when another
# program holds the port (this one then runs without it) or nothing opened it in time. A
# connection alone would not tell, as it may reach another test's program.
harness_wait_port() {  # PORT PID
  local port="$1" pid="$2" end=$((SECONDS + HARNESS_WAIT)) held
  while :; do
    kill -0 "$pid" 2>/dev/null || return 1
    held="$(ss -Hltnp "sport = :$port" 2>/dev/null)"
    # ss reads the processes before the sockets: a socket opened in between shows no owner
    # yet, so only a named owner that is not this program means the port is taken.
    if [[ "$held" == *"pid=$pid,"* ]]; then
      return 0
    elif [[ "$held" == *"users:("* ]]; then
      return 2
    fi
    ((SECONDS < end)) || return 2
    sleep 0.1
  done
}

# Starts a program at a free port through LAUNCHER, which reads $HARNESS_PORT and sets
# $HARNESS_LAUNCHED_PID; again at another port when someone took the first before it.
harness_start_at_free_port() {  # LAUNCHER [ARG...]
  local try code
  for try in 1 2 3; do
    HARNESS_PORT="$(harness_free_port)"
    "$@"
    code=0
    harness_wait_port "$HARNESS_PORT" "$HARNESS_LAUNCHED_PID" || code=$?
    [ "$code" = 0 ] && return 0
    if [ "$code" = 1 ]; then
      HARNESS_LOG="$HARNESS_LAUNCHED_HOME/stderr.log"
      harness_ended "$HARNESS_LAUNCHED_PID"
      harness_fail "tavelin ended before its port opened ($HARNESS_ENDED)"
    fi
    kill -KILL "$HARNESS_LAUNCHED_PID" 2>/dev/null || true
  done
  harness_fail "the automation port did not open"
}

harness_launch_at_port() {  # [VAR=VALUE ...]
  harness_launch BREVEL_QA_PORT="$HARNESS_PORT" "$@"
}

harness_start() {
  harness_start_at_free_port harness_launch_at_port "$@"
  HARNESS_PID="$HARNESS_LAUNCHED_PID"
  HARNESS_HOME="$HARNESS_LAUNCHED_HOME"
  HARNESS_DATA="$HARNESS_HOME/data"
  HARNESS_CACHE="$HARNESS_HOME/cache"
  HARNESS_LOG="$HARNESS_HOME/stderr.log"
}

# Sends raw text on one connection and prints the first N reply lines. The lines are read by
# head, a block at a time: bash's read takes a socket a byte at a time, which for a reply of
# megabytes (a large project) is millions of calls.
harness_send() {  # TEXT N
  local text="$1" n="$2" fd out got
  exec {fd}<>"/dev/tcp/127.0.0.1/$HARNESS_PORT" || harness_fail "cannot connect to the port"
  printf '%s' "$text" >&"$fd"
  out="$(timeout $((20 * n)) head -n "$n" <&"$fd")" || true
  exec {fd}>&-
  got="$(printf '%s' "$out" | grep -c '')" || true
  [ "$got" -ge "$n" ] || harness_fail "no reply $((got + 1)) of $n"
  printf '%s\n' "$out"
}

# One reply line per command, in order.
harness_ask() {
  local text="" c
  for c in "$@"; do text+="$c"$'\n'; done
  harness_send "$text" "$#"
}

# A value of a JSON reply by dotted path: a text prints bare, anything else as compact JSON;
# a missing key fails.
harness_get() {  # JSON PATH
  python3 - "$1" "$2" <<'EOF'
import json, sys
v = json.loads(sys.argv[1])
for part in sys.argv[2].split(".") if sys.argv[2] else []:
    if isinstance(v, list):
        v = v[int(part)]
    elif isinstance(v, dict) and part in v:
        v = v[part]
    else:
        sys.exit(f"no key {part!r} in the reply")
print(v if isinstance(v, str) else json.dumps(v, separators=(",", ":"), ensure_ascii=False))
EOF
}

# The window of the program under Xvfb.
harness_window() {
  local wid end=$((SECONDS + HARNESS_WAIT))
  while :; do
    wid="$(xdotool search --onlyvisible --pid "$HARNESS_PID" 2>/dev/null | head -n1 || true)"
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    ((SECONDS < end)) || harness_fail "no window of tavelin on the X server"
    sleep 0.1
  done
}

# Asks COMMAND (state, map...) until the python expression COND over the reply (named s, and m
# too) holds, then prints the expression SHOW over it, if given; ARGs are there as a. After
# $HARNESS_WAIT seconds it prints "last:" and SHOW, or the last reply, and returns 1. One
# interpreter runs the whole wait, so a busy machine starts none per look.
harness_poll() {  # COMMAND COND [SHOW [ARG...]]
  python3 - "$HARNESS_PORT" "$HARNESS_WAIT" "$@" <<'PY'
import json, socket, sys, time
port, wait, command, cond = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3], sys.argv[4]
show = sys.argv[5] if len(sys.argv) > 5 else ""
a = sys.argv[6:]
end = time.monotonic() + wait
last = "no reply"
while True:
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=20) as c:
            c.sendall(command.encode() + b"\n")
            last = c.makefile().readline().strip()
        s = m = json.loads(last)
        if eval(cond):
            if show:
                print(eval(show))
            sys.exit(0)
    except Exception:
        pass  # no answer yet, or not the shape wanted yet
    if time.monotonic() > end:
        try:
            print("last:", eval(show) if show else last)
        except Exception:
            print("last:", last)
        sys.exit(1)
    time.sleep(0.05)
PY
}

# Runs the command until it succeeds; returns 1 once $HARNESS_WAIT seconds have passed without.
harness_until() {  # COMMAND [ARG...]
  local end=$((SECONDS + HARNESS_WAIT))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.05
  done
}

# A screenshot of the whole X screen as NAME.png, kept in $TAVELIN_SHOT_DIR when that is set.
harness_shot() {  # NAME
  local dir="${TAVELIN_SHOT_DIR:-$HARNESS_TMP}"
  mkdir -p "$dir"
  ffmpeg -loglevel error -y -f x11grab -i "$DISPLAY" -frames:v 1 "$dir/$1.png"
}

# Whether the name has an owner on the session bus.
harness_bus_owned() {  # NAME
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q "boolean true"
}

# Starts the project's fake portal with the given FAKE_PORTAL_* settings on the session bus and
# waits until it owns the portal's name; $HARNESS_PORTAL is its pid.
harness_fake_portal() {  # [VAR=VALUE ...]
  env "$@" "$HARNESS_BIN/tavelin_fake_portal" 2>"$HARNESS_TMP/portal.err" &
  HARNESS_PORTAL=$!
  HARNESS_PIDS+=("$HARNESS_PORTAL")
  harness_until harness_bus_owned org.freedesktop.portal.Desktop ||
    harness_fail "the fake portal did not take its name: $(cat "$HARNESS_TMP/portal.err")"
}

# Stops the fake portal and waits until the portal's name has no owner.
harness_fake_portal_stop() {
  kill -TERM "$HARNESS_PORTAL"
  wait "$HARNESS_PORTAL" 2>/dev/null || true
  harness_until eval '! harness_bus_owned org.freedesktop.portal.Desktop' ||
    harness_fail "the fake portal kept its name"
}

# The screen point (x y) at fractions (FX, FY) of a map item's visible box, over the map `m`.
HARNESS_POINT='(lambda b, k: f"{int((b[0] + b[2] * float(a[1])) * k)} {int((b[1] + b[3] * float(a[2])) * k)}")(m["items"][a[0]], m["scale"])'

# Waits until "map" lists the element id, then clicks the centre of its visible box.
harness_click() {  # ID [BUTTON]
  harness_click_unless False "$@" || harness_fail "no visible element \"$1\" in the map"
}

# As harness_click, but every wait also ends once GONE (python over the map `m`) holds, and
# then nothing is clicked: for an element that may go away by itself. Gives 1 when ID shows
# nowhere within the wait.
harness_click_unless() {  # GONE ID [BUTTON]
  [ "$HARNESS_PLATFORM" = xcb ] || harness_fail "harness_click needs harness_xvfb"
  local gone="$1" id="$2" button="${3:-1}" xy wid
  xy="$(harness_poll map "($gone) or (m['items'][a[0]][2] > 0 and m['items'][a[0]][3] > 0)" \
    "'gone' if ($gone) else $HARNESS_POINT" "$id" 0.5 0.5)" || return 1
  [ "$xy" = gone ] && return 0
  wid="$(harness_window)"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$wid" $xy
  # The view has seen the pointer there before the button goes down.
  # shellcheck disable=SC2086
  harness_poll map "($gone) or all(abs(m['mouse'][i] * m['scale'] - float(a[i])) < 1 for i in (0, 1))" \
    'm["mouse"]' $xy >/dev/null || harness_fail "the pointer never reached $xy for \"$id\""
  xdotool click "$button"
}

# Closes the status notice, as a user would, if it still shows. A notice also ends by itself
# after a while; on a busy machine that can come at any point, which leaves the window the
# same.
harness_close_notice() {
  harness_click_unless '"notice" not in m["items"]' notice-close ||
    harness_fail "the notice showed no close button"
  harness_poll map '"notice" not in m["items"]' >/dev/null || harness_fail "the notice stayed"
}

harness_state() {  # KEY
  harness_get "$(harness_ask state)" "$1"
}

# A value of the reply `s` at a dotted path, written as harness_get writes it.
HARNESS_VALUE='(lambda v: v if isinstance(v, str) else json.dumps(v, separators=(",", ":"), ensure_ascii=False))(__import__("functools").reduce(lambda v, k: v[int(k)] if isinstance(v, list) else v[k], a[0].split("."), s))'

# Keys and clicks arrive through the event loop: wait until the state shows their effect.
harness_wait_state() {  # KEY WANT
  local got
  got="$(harness_poll state "$HARNESS_VALUE == a[1]" "$HARNESS_VALUE" "$1" "$2")" ||
    harness_fail "$1 is ${got#last: }, not $2"
}

# Waits until a python expression over the state `s` holds.
harness_wait_expr() {  # EXPR
  local got
  got="$(harness_poll state "$1")" || harness_fail "state never met: $1 (${got})"
}

# x y on the screen of the point at fractions (FX, FY) of a map item's box, once it shows.
harness_point_of() {  # ID FX FY
  harness_poll map 'm["items"][a[0]][2] > 0' "$HARNESS_POINT" "$1" "$2" "$3" ||
    harness_fail "no element $1 in the map"
}

# Presses the keys, then moves the pointer to a place of its own and waits until the view has
# seen it there: input reaches the window in order, so the keys were handled before.
harness_press() {  # X Y KEY...
  local x="$1" y="$2" wid got
  shift 2
  wid="$(harness_window)"
  xdotool windowfocus --sync "$wid"
  [ $# -eq 0 ] || xdotool key --delay 20 "$@"
  xdotool mousemove --window "$wid" "$x" "$y"
  got="$(harness_poll map 'm["mouse"] == [float(a[0]), float(a[1])]' 'm["mouse"]' "$x" "$y")" ||
    harness_fail "the pointer never reached $x,$y: ${got#last: }"
}

# Keys that each settle at a pointer place of their own, so no two waits look alike.
HARNESS_SETTLES=0
harness_keys() {  # KEY...
  HARNESS_SETTLES=$((HARNESS_SETTLES + 1))
  harness_press $((200 + HARNESS_SETTLES % 50)) $((150 + HARNESS_SETTLES / 50)) "$@"
}

harness_expect() {  # WHAT GOT WANT
  [ "$2" = "$3" ] || harness_fail "$1: got $2, wanted $3"
}

# A named pipe at PATH that a process of the harness holds open for writing and never writes
# to: it stands for a file on a share that stopped answering, as every read of it waits.
stalled_file() {  # PATH
  mkfifo "$1"
  # Opened for reading and writing, so the open never waits for a reader.
  (exec 3<>"$1" && exec sleep 100000) &
  STALLED_PID=$!
  HARNESS_PIDS+=("$STALLED_PID")
}

# The local addresses (ADDRESS:PORT) the process listens on with TCP.
harness_listeners() {  # PID
  ss -Hltnp 2>/dev/null | awk -v pid="pid=$1," 'index($0, pid) { print $4 }'
}

# Asks the program to quit as the desktop would and waits for it.
harness_stop() {
  [ -n "$HARNESS_PID" ] || return 0
  ! harness_ours "$HARNESS_PID" || kill -TERM "$HARNESS_PID" 2>/dev/null || true
  local code=0
  local end=$((SECONDS + HARNESS_WAIT))
  while harness_ours "$HARNESS_PID" && ((SECONDS < end)); do sleep 0.1; done
  if harness_ours "$HARNESS_PID"; then
    kill -KILL "$HARNESS_PID" 2>/dev/null || true
    HARNESS_STATUS=killed
    return 0
  fi
  wait "$HARNESS_PID" 2>/dev/null || code=$?
  HARNESS_STATUS="$code"
  HARNESS_PID=""
  harness_sanitizer_check "$HARNESS_LOG"
}

# Under a sanitized build a memory fault or undefined behaviour of the program (on its way out
# too) fails the test with the sanitizer's report.
harness_sanitizer_check() {  # LOG
  [ -f "$1" ] || return 0
  if grep -qE '^(==[0-9]+==ERROR: (Address|Leak)Sanitizer|.*: runtime error: )' "$1"; then
    echo "--- sanitizer report" >&2
    grep -A30 -m1 -E '^(==[0-9]+==ERROR: |.*: runtime error: )' "$1" >&2
    HARNESS_LOG=""
    harness_fail "the program's sanitizer reported a fault"
  fi
}
