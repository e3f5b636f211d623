#!/usr/bin/env bash
# Playback of a 1080p30 16:9 project for 10 s from its start, over a dissolve (6-7 s) and a clip
# scaled down with its blurred fill, four small pictures, an adjustment layer and a title (the
# project of stage_render_bench), in the real editor on a private Xvfb. Prints, from the
# automation port's "perf", the new pictures the stage showed per second and the worst gap
# between two of them, then the stage render benchmark, for each build folder given, the builds
# taking turns for ROUNDS rounds (2), so both see the same machine.
#
#   bench/stage_playback.sh BUILD [BUILD...]      # e.g. build /tmp/tavelin-base/build
#   ROUNDS=3 bench/stage_playback.sh build /tmp/tavelin-base/build
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
builds=()
for b in "$@"; do builds+=("$(cd "$b" && pwd)"); done
[ ${#builds[@]} -gt 0 ] || { echo "usage: $0 BUILD [BUILD...]" >&2; exit 2; }
export TAVELIN_BIN="${builds[0]}/bin"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
source "$here/../tests/e2e/harness.sh"
source "$here/../tests/e2e/editor_args.sh"
harness_need ffmpeg xdotool python3
harness_xvfb 1920x1080x24

project="$HARNESS_TMP/stage.tavelin"
"${builds[0]}/bench/stage_render_bench" --write-project "$project"

play_once() {  # BUILD
  HARNESS_BIN="$1/bin"
  editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x900 -- "$project"
  harness_wait_expr "s['screen'] == 'Editor' and len(s['mainClips']) == 2"
  # The first pictures decoded and the caches warm before the clock starts.
  sleep 3
  harness_ask perf >/dev/null
  harness_keys space
  sleep 10
  local perf
  perf="$(harness_ask perf)"
  harness_keys space
  harness_stop
  python3 - "$1" "$perf" <<'PY'
import json, sys
build, perf = sys.argv[1], json.loads(sys.argv[2])
print(f"{build}: {perf['pictures'] / 10:.1f} pictures/s, worst picture gap "
      f"{perf['pictureGapWorstMs']:.1f} ms ({perf['pictureGapWorstMs'] / (1000 / 30):.2f} frames), "
      f"window frames {perf['frames']}, frame worst {perf['frameWorstMs']:.1f} ms, "
      f"stalls {perf['stalls']}")
PY
}

for round in $(seq "${ROUNDS:-2}"); do
  echo "--- round $round: playback"
  for b in "${builds[@]}"; do play_once "$b"; done
done
echo "--- stage render, ten layers"
for b in "${builds[@]}"; do
  echo "$b:"
  "$b/bench/stage_render_bench" --benchmark_counters_tabular=true 2>/dev/null | grep -E "^BM_|Benchmark"
done
