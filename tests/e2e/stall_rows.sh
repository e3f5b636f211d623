#!/usr/bin/env bash
# The rows of the never-waits tables, sourced after harness.sh.
# TAVELIN_SLOWDOWN widens it for a sanitized program, which is several times slower.
STALL_LIMIT_MS=$((100 * ${TAVELIN_SLOWDOWN:-1}))

# Asks "state" and "map" every fifth of a second until the python test COND over them (s and
# m) holds: every answer must come within 1 s. Then "perf" (emptied before the action) gives
# the worst stall, which is printed with the row's name and must be at most STALL_LIMIT_MS.
# With HOLD, COND must also hold for that many seconds first (a row that waits on purpose).
watch_row() {  # NAME COND [HOLD]
  python3 - "$HARNESS_PORT" "$HARNESS_WAIT" "$STALL_LIMIT_MS" "$1" "$2" "${3:-0}" <<'PY' ||
import json, socket, sys, time
port, wait, limit, name, cond, hold = (int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]),
                                       sys.argv[4], sys.argv[5], float(sys.argv[6]))
def ask(command):
    t0 = time.monotonic()
    with socket.create_connection(("127.0.0.1", port), timeout=1.0) as c:
        c.settimeout(1.0)
        c.sendall(command.encode() + b"\n")
        line = c.makefile().readline().strip()
    return json.loads(line), (time.monotonic() - t0) * 1000.0
start = time.monotonic()
end = start + wait
slowest = 0.0
while True:
    try:
        s, ms = ask("state")
        m, map_ms = ask("map")
    except (socket.timeout, TimeoutError):
        sys.exit(f"{name}: the port did not answer within 1 s")
    slowest = max(slowest, ms)
    if ms > 1000.0 or map_ms > 1000.0:
        sys.exit(f"{name}: \"state\" took {ms:.0f} ms, \"map\" {map_ms:.0f} ms")
    if eval(cond) and time.monotonic() - start >= hold:
        break
    if time.monotonic() > end:
        sys.exit(f"{name}: did not end; last state: {json.dumps(s)}")
    time.sleep(0.2)
perf, _ = ask("perf")
worst = perf["stallWorstMs"]
print(f"row {name}: stallWorstMs={worst:.1f} stalls={perf['stalls']} slowest state={slowest:.0f} ms")
if worst > limit:
    sys.exit(f"{name}: the window stalled for {worst:.1f} ms")
PY
    harness_fail "row $1"
}
# Empties "perf", so that the row's figure is its own.
row_begins() { harness_ask perf >/dev/null; }
