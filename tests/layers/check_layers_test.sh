#!/usr/bin/env bash
# The layer check on a small tree: every wrong-way include is reported with its line, and
# includes that only look alike (a private folder named like one of app's) are not.
set -euo pipefail
check="${TAVELIN_SOURCE_DIR:?}/scripts/check-layers"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree"/{core,media,captions,writer}/src "$tree"/core/src/engine \
    "$tree"/media/include/tavelin/media "$tree"/app/src/ui
touch "$tree/app/src/ui/frame_window.h" "$tree/media/include/tavelin/media/probe.h" \
    "$tree/core/src/engine/clock.h"

# file | include line | expected reason ("" = allowed)
cases=(
  'core/src/a.cpp|#include <QString>|core must not include Qt'
  'core/src/b.cpp|#include <QtCore/qstring.h>|core must not include Qt'
  'core/src/c.cpp|#include <libavformat/avformat.h>|core must not include FFmpeg'
  'core/src/d.cpp|#include "tavelin/media/probe.h"|core must not include media'
  'core/src/e.cpp|#include "ui/frame_window.h"|core must not include app'
  'core/src/f.cpp|#include "../../media/include/tavelin/media/probe.h"|core must not include media'
  'core/src/g.h|  #  include "tavelin/captions/engine.h"|core must not include captions'
  'media/src/a.cpp|#include <QImage>|media must not include Qt'
  'media/src/b.cpp|#include "tavelin/app/shell.h"|media must not include app'
  'captions/src/a.cpp|#include <QObject>|captions must not include Qt'
  'captions/src/b.cpp|#include "ui/frame_window.h"|captions must not include app'
  'writer/src/a.cpp|#include <QCoreApplication>|writer must not include Qt'
  'core/src/ok1.cpp|#include "engine/clock.h"|'
  'core/src/ok2.cpp|#include <queue>|'
  'core/src/ok3.cpp|#include "tavelin/core/result.h"|'
  'media/src/ok.cpp|#include <libavcodec/avcodec.h>|'
  'media/src/ok2.cpp|#include "tavelin/media/probe.h"|'
  'captions/src/ok.cpp|#include "whisper.h"|'
  'core/src/ok4.cpp|// #include <QString>|'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line _ <<<"$c"
  printf '// fixture\n%s\n' "$line" >>"$tree/$file"
done

status=0
out="$("$check" "$tree")" || status=$?
fail=0
if [ "$status" -ne 1 ]; then echo "expected exit 1, got $status"; fail=1; fi
for c in "${cases[@]}"; do
  IFS='|' read -r file line reason <<<"$c"
  if [ -n "$reason" ]; then
    grep -qF "$file:2: ${line#"${line%%[![:space:]]*}"}  ($reason)" <<<"$out" \
      || { echo "not reported: $file: $line ($reason)"; fail=1; }
  elif grep -qF "$file:" <<<"$out"; then
    echo "wrongly reported: $(grep -F "$file:" <<<"$out")"; fail=1
  fi
done

# A clean tree passes.
rm -rf "$tree"/core "$tree"/media "$tree"/captions "$tree"/writer
mkdir -p "$tree/core/src" && echo '#include <string>' >"$tree/core/src/x.cpp"
"$check" "$tree" >/dev/null || { echo "clean tree failed"; fail=1; }

if [ "$fail" -ne 0 ]; then printf 'output was:\n%s\n' "$out"; exit 1; fi
echo "check-layers self-test passed"
