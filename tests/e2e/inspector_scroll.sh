# Scrolling the inspector in the real editor, for the scripts that walk its rows.
# shellcheck shell=bash

# A python expression over the map `m`, printed.
ids() { python3 -c "import json,sys; m=json.loads(sys.argv[1]); print($1)" "$(harness_ask map)"; }

# Turns the wheel over the inspector until the element stands wholly inside the panel (whose
# frame the scrollbar's lane gives: the scrolled column moves).
reveal() {  # ID
  local where y wid px py
  wid="$(harness_window)"
  for _ in $(seq 1 60); do
    where="$(ids "(lambda b, p: 'in' if b[7] > 0 and b[3] == b[7] and b[1] >= p[1] and b[1] + b[3] <= p[1] + p[3] else ('down' if b[5] + b[7] > p[1] + p[3] else 'up'))(m['items']['$1'], m['items']['inspector-scrollbar'])")"
    [ "$where" = in ] && return 0
    y="$(ids "m['items']['$1'][5]")"
    read -r px py <<<"$(harness_point_of inspector 0.5 0.5)"
    xdotool mousemove --window "$wid" --sync "$px" "$py" click "$([ "$where" = down ] && echo 5 || echo 4)"
    harness_poll map 'm["items"][a[0]][5] != float(a[1])' "" "$1" "$y" >/dev/null ||
      harness_fail "the inspector does not scroll toward \"$1\""
  done
  harness_fail "\"$1\" never came into view"
}
