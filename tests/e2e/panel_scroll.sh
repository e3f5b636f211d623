# Scrolling a panel of the real editor, for the scripts that walk its rows.
# shellcheck shell=bash

# A python expression over the map `m`, printed.
ids() { python3 -c "import json,sys; m=json.loads(sys.argv[1]); print($1)" "$(harness_ask map)"; }

# Turns the wheel over AREA until the element ID stands wholly inside FRAME (the element whose
# box is the panel's visible frame: the scrolled column moves inside it). WHAT names the panel.
scroll_into_view() {  # ID FRAME AREA WHAT
  local where y wid px py
  wid="$(harness_window)"
  for _ in $(seq 1 60); do
    where="$(ids "(lambda b, p: 'in' if b[7] > 0 and b[3] == b[7] and b[1] >= p[1] and b[1] + b[3] <= p[1] + p[3] else ('down' if b[5] + b[7] > p[1] + p[3] else 'up'))(m['items']['$1'], m['items']['$2'])")"
    [ "$where" = in ] && return 0
    y="$(ids "m['items']['$1'][5]")"
    read -r px py <<<"$(harness_point_of "$3" 0.5 0.5)"
    xdotool mousemove --window "$wid" --sync "$px" "$py" click "$([ "$where" = down ] && echo 5 || echo 4)"
    harness_poll map 'm["items"][a[0]][5] != float(a[1])' "" "$1" "$y" >/dev/null ||
      harness_fail "$4 does not scroll toward \"$1\""
  done
  harness_fail "\"$1\" never came into view"
}

# The inspector's rows, framed by its scrollbar's lane.
reveal() {  # ID
  scroll_into_view "$1" inspector-scrollbar inspector "the inspector"
}
