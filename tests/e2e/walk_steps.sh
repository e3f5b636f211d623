# Sourced after harness.sh by the walks: the set-ups they share, made of clicks, keys and a
# drag held in the middle.

# walk_do STEP...: each STEP is an element id to click, "right:ID" to click with the right
# button, "key:KEYS" to press, or a drag held in
# the middle: "hold:ID:FX:FY:DX:DY" presses the left button at (FX, FY) of ID's box and moves
# it by DX,DY; "hold-to:ID:TO:FX:FY" presses at ID's centre and moves to (FX, FY) of TO's box.
# The button stays down until walk_release.
walk_do() {
  local step id to fx fy dx dy x y tx ty
  for step in "$@"; do
    case "$step" in
      key:*) harness_keys ${step#key:} ;;
      right:*) harness_click "${step#right:}" 3 ;;
      hold:*)
        IFS=: read -r _ id fx fy dx dy <<<"$step"
        read -r x y <<<"$(harness_point_of "$id" "$fx" "$fy")"
        walk_hold "$x" "$y" $((x + dx)) $((y + dy)) ;;
      hold-to:*)
        IFS=: read -r _ id to fx fy <<<"$step"
        read -r x y <<<"$(harness_point_of "$id" 0.5 0.5)"
        read -r tx ty <<<"$(harness_point_of "$to" "$fx" "$fy")"
        walk_hold "$x" "$y" "$tx" "$ty" ;;
      *) harness_click "$step" ;;
    esac
  done
}

# Presses at X,Y and moves to TX,TY in steps, the button held.
walk_hold() {  # X Y TX TY
  local wid i
  wid="$(harness_window)"
  xdotool mousemove --window "$wid" --sync "$1" "$2" mousedown 1
  for i in 1 2 3 4 5 6; do
    xdotool mousemove --window "$wid" --sync $(($1 + ($3 - $1) * i / 6)) $(($2 + ($4 - $2) * i / 6))
  done
}

walk_release() {
  xdotool mouseup 1
}

# Every id is in "map", or none is.
walk_has() { harness_poll map 'all(k in m["items"] for k in a)' '' "$@" >/dev/null; }
walk_gone() { harness_poll map 'not any(k in m["items"] for k in a)' '' "$@" >/dev/null; }

# The id of a clip of the project other than the one given, from the "project" reply.
walk_other_clip() {  # CLIP
  python3 - "$(harness_ask project)" "$1" <<'PY'
import json, sys
p = json.loads(sys.argv[1])
clips = p["clips"] if isinstance(p["clips"], dict) else {c["id"]: c for c in p["clips"]}
print(next(i for i in sorted(clips) if i != sys.argv[2]))
PY
}

# The first id in "map" that starts with PREFIX, once there is one.
walk_first() {  # PREFIX
  harness_poll map 'any(k.startswith(a[0]) for k in m["items"])' \
    'sorted(k for k in m["items"] if k.startswith(a[0]))[0]' "$1" ||
    harness_fail "no id starting with $1 in the map"
}

# Whether the centre of A's box lies inside B's box, so that a click there is over both.
walk_over() {  # A B
  harness_poll map '(lambda a_, b_: b_[0] <= a_[0] + a_[2] / 2 <= b_[0] + b_[2] and
    b_[1] <= a_[1] + a_[3] / 2 <= b_[1] + b_[3])(m["items"][a[0]], m["items"][a[1]])' \
    '' "$1" "$2" >/dev/null
}
