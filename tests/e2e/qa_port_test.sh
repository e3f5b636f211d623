#!/usr/bin/env bash
# The automation port of the real program: which BREVEL_QA_PORT values open it, that it listens
# on loopback only, the order and shape of its replies, several clients at once, a line that is
# not UTF-8, the bounds on line length and on connections, and the sample project it answers
# with.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
checks="$HARNESS_DIR/qa_port_checks.py"

port_free() { ! ss -Hltn "sport = :$1" | grep -q .; }

# Every value is tried at once; the ones that turn the port on tell when all have started.
free="$(harness_free_port)"
zeros="$(harness_free_port)"
declare -A pid_of want_of home_of
launch() {  # NAME WANT VAR-WORD
  harness_launch "$3"
  pid_of[$1]="$HARNESS_LAUNCHED_PID"
  home_of[$1]="$HARNESS_LAUNCHED_HOME"
  want_of[$1]="$2"
}
launch unset none -BREVEL_QA_PORT
launch empty none BREVEL_QA_PORT=
launch minus none BREVEL_QA_PORT=-1
launch over none BREVEL_QA_PORT=65536
launch blank none "BREVEL_QA_PORT= 8080"
launch letter none BREVEL_QA_PORT=80a
launch plus "127.0.0.1:$free" BREVEL_QA_PORT="+$free"
launch zeros "127.0.0.1:$zeros" BREVEL_QA_PORT="0000$zeros"
launch zero any BREVEL_QA_PORT=0
# The literal values of the table, where this machine lets the program have them.
if port_free 8080; then launch plus8080 127.0.0.1:8080 BREVEL_QA_PORT=+8080; fi
if [ "$(id -u)" = 0 ] && port_free 80; then
  launch zeros80 127.0.0.1:80 BREVEL_QA_PORT=00080
else
  launch zeros80 none BREVEL_QA_PORT=00080  # port 80 is not ours to bind: no server, no message
fi

harness_wait_port "$free" "${pid_of[plus]}" || harness_fail "+$free opened no port"
# A port another program holds: no server, no message, and the editor runs on.
launch busy none BREVEL_QA_PORT="$free"
busy_log="$HARNESS_LAUNCHED_HOME/app.log"
harness_wait_port "$zeros" "${pid_of[zeros]}" || harness_fail "0000$zeros opened no port"
for _ in $(seq 600); do [ -n "$(harness_listeners "${pid_of[zero]}")" ] && break; sleep 0.1; done
for _ in $(seq 600); do grep -qs "started on" "$busy_log" && break; sleep 0.1; done
sleep 2  # the others started together with these; give any late listener time to appear
for name in "${!pid_of[@]}"; do
  pid="${pid_of[$name]}"
  if ! kill -0 "$pid" 2>/dev/null; then
    HARNESS_LOG="${home_of[$name]}/stderr.log"
    harness_ended "$pid"
    harness_fail "the program with value $name ended ($HARNESS_ENDED)"
  fi
  # A program that should listen may still be on its way there on a loaded machine.
  for _ in $(seq 600); do
    got="$(harness_listeners "$pid" | sort | tr '\n' ' ' | sed 's/ $//')"
    [ "${want_of[$name]}" = none ] || [ -n "$got" ] && break
    sleep 0.1
  done
  case "${want_of[$name]}" in
    none) [ -z "$got" ] || harness_fail "$name: listening on $got" ;;
    any) [[ "$got" =~ ^127\.0\.0\.1:[0-9]+$ ]] || harness_fail "$name: listening on '$got'" ;;
    *) [ "$got" = "${want_of[$name]}" ] || harness_fail "$name: listening on '$got'" ;;
  esac
done
for name in "${!pid_of[@]}"; do kill -TERM "${pid_of[$name]}" 2>/dev/null || true; done
echo "ok port values"

harness_start
python3 "$checks" five-lines "$HARNESS_PORT" || harness_fail "five lines"
python3 "$checks" two-clients "$HARNESS_PORT" || harness_fail "two clients"
python3 "$checks" limits "$HARNESS_PORT" || harness_fail "line length and connection limits"
# A last line ended by closing the sending side, without "\n", is a command too.
reply="$(printf '\tmap ' | python3 -c '
import socket, sys
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=20)
s.sendall(sys.stdin.buffer.read()); s.shutdown(socket.SHUT_WR)
print(s.makefile("rb").read().decode(), end="")' "$HARNESS_PORT")"
[ "$(harness_get "$reply" scale)" = 1.0 ] || harness_fail "a last line without its end: $reply"
harness_stop
[ "$HARNESS_STATUS" = 0 ] || harness_fail "quit with status $HARNESS_STATUS"
echo "ok replies"

harness_start BREVEL_SCREEN=editor
state="$(harness_ask state)"
[ "$(harness_get "$state" screen)" = Editor ] || harness_fail "not in the editor: $state"
python3 "$checks" sample-project "$HARNESS_PORT" || harness_fail "sample project"
harness_stop
echo "ok editor"

# On a real X server a click lands where "map" says the element is: "mouse" reports it.
harness_xvfb
harness_start BREVEL_SCREEN=editor
harness_click stage
map="$(harness_ask map)"
python3 - "$map" <<'EOF2' || harness_fail "the pointer is not at the stage's centre: $map"
import json, sys
m = json.loads(sys.argv[1])
x, y, w, h = m["items"]["stage"][:4]
mx, my = m["mouse"]
assert abs(mx - (x + w / 2)) <= 1 and abs(my - (y + h / 2)) <= 1, (mx, my, x, y, w, h)
EOF2
harness_stop
echo "ok"
