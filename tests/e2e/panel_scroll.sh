# Scrolling a panel of the real editor, for the scripts that walk its rows.
# shellcheck shell=bash

# A python expression over the map `m`, printed.
ids() { python3 -c "import json,sys; m=json.loads(sys.argv[1]); print($1)" "$(harness_ask map)"; }

# Turns the wheel over AREA (at FX across it, its middle unless given) until the element ID
# stands wholly inside FRAME (the element whose box is the panel's visible frame: the scrolled
# column moves inside it). WHAT names the panel.
scroll_into_view() {  # ID FRAME AREA WHAT [FX]
  local where y wid px py
  wid="$(harness_window)"
  for _ in $(seq 1 60); do
    where="$(ids "(lambda b, p: 'in' if b[7] > 0 and b[3] == b[7] and b[1] >= p[1] and b[1] + b[3] <= p[1] + p[3] else ('down' if b[5] + b[7] > p[1] + p[3] else 'up'))(m['items']['$1'], m['items']['$2'])")"
    [ "$where" = in ] && return 0
    y="$(ids "m['items']['$1'][5]")"
    read -r px py <<<"$(harness_point_of "$3" "${5:-0.5}" 0.5)"
    # No --sync: the pointer is often already there from the last turn, and xdotool then waits
    # for a move that never comes. The view having seen it there is what the wheel needs.
    xdotool mousemove --window "$wid" "$px" "$py"
    harness_poll map 'all(abs(m["mouse"][i] * m["scale"] - float(a[i])) < 1 for i in (0, 1))' \
      'm["mouse"]' "$px" "$py" >/dev/null || harness_fail "the pointer never reached $px $py"
    xdotool click "$([ "$where" = down ] && echo 5 || echo 4)"
    harness_poll map 'm["items"][a[0]][5] != float(a[1])' "" "$1" "$y" >/dev/null ||
      harness_fail "$4 does not scroll toward \"$1\""
  done
  harness_fail "\"$1\" never came into view"
}

# The inspector's rows, framed by its scrollbar's lane.
reveal() {  # ID
  scroll_into_view "$1" inspector-scrollbar inspector "the inspector"
}

# Clicks ID in the text tool's place, an open clip tool's panel included (under the frame, or
# in a compact window's bar over the timeline), wheeling the tool until ID shows; the wheel
# turns near the tool's left edge, clear of the status notice centred over the stage. A notice
# that lies over ID is closed first, as a user would.
in_tool() {  # ID
  scroll_into_view "$1" text-tool text-tool "the tool" 0.04
  if [ "$(ids "(lambda b, n: bool(n) and b[0] < n[0] + n[2] and n[0] < b[0] + b[2] and b[1] < n[1] + n[3] and n[1] < b[1] + b[3])(m['items']['$1'], m['items'].get('notice'))")" = True ]; then
    harness_close_notice
  fi
  harness_click "$1"
}
