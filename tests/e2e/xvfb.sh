# A private X server for one test, sourced by tests/e2e/*.
#
#   source "$(dirname "$0")/xvfb.sh"
#   xvfb_start DIR WxHxD || fail "..."   # exports DISPLAY; the server's pid is $XVFB_PID
#
# Xvfb's own -displayfd scan starts at :0 and only asks whether a socket can be bound, so
# parallel tests (and servers of other users) can race for the same low number, and a server
# that dies leaves its socket file for the next one. Here each test takes a number from a
# private range under a lock, skips numbers whose socket exists, and keeps the lock until its
# server answers a client, so the display it exports is its own.

XVFB_PID=""
XVFB_FIRST=400
XVFB_COUNT=400
XVFB_LOCK="${TMPDIR:-/tmp}/tavelin-xvfb.lock"

xvfb_in_use() {  # N: an X socket of display N exists (file or abstract)
  [ -e "/tmp/.X11-unix/X$1" ] || [ -e "/tmp/.X$1-lock" ] \
    || grep -q "@/tmp/.X11-unix/X$1\$" /proc/net/unix 2>/dev/null
}

# Starts Xvfb on DIR's behalf; its log is DIR/xvfb.log. Returns 1 when no server came up.
xvfb_start() {
  local dir="$1" screen="$2" n tries lockfd
  exec {lockfd}>>"$XVFB_LOCK"
  flock "$lockfd"
  n=$(( XVFB_FIRST + ($$ % XVFB_COUNT) ))
  for tries in $(seq "$XVFB_COUNT"); do
    n=$(( XVFB_FIRST + (n - XVFB_FIRST + 1) % XVFB_COUNT ))
    xvfb_in_use "$n" && continue
    : >"$dir/display"
    Xvfb ":$n" -displayfd 3 -noreset -screen 0 "$screen" -nolisten tcp \
      3>"$dir/display" 2>"$dir/xvfb.log" {lockfd}>&- &
    XVFB_PID=$!
    # -displayfd writes the number once the server accepts clients; a server that lost
    # the number ends instead, and the next one is tried.
    local i
    for i in $(seq 1200); do
      [ -s "$dir/display" ] && break
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    if [ -s "$dir/display" ] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
      export DISPLAY=":$n"
      flock -u "$lockfd"
      exec {lockfd}>&-
      return 0
    fi
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  done
  flock -u "$lockfd"
  exec {lockfd}>&-
  return 1
}
