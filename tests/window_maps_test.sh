#!/usr/bin/env bash
# Starts the real program under an X server of its own and checks that its
# window maps with the caption "Ohmbrel" and the client size the layout needs,
# and that with QT_SCALE_FACTOR=2 it maps at exactly twice that size.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/lib/xvfb.sh"

start_xvfb
app=""
trap '[ -n "$app" ] && kill $app 2>/dev/null; stop_xvfb' EXIT

expect_window() { # scale factor, width, height
  QT_SCALE_FACTOR=$1 "$program" &
  app=$!
  local info width height
  for _ in $(seq 600); do
    if info=$(xwininfo -name Ohmbrel 2>/dev/null) && grep -q 'Map State: IsViewable' <<<"$info"; then
      width=$(awk '/Width:/ {print $2}' <<<"$info")
      height=$(awk '/Height:/ {print $2}' <<<"$info")
      kill $app; wait $app 2>/dev/null || true; app=""
      if [ "$width" = "$2" ] && [ "$height" = "$3" ]; then
        echo "scale $1: window Ohmbrel mapped at ${width}x${height}"
        return 0
      fi
      echo "scale $1: window mapped at ${width}x${height}, expected $2x$3" >&2
      return 1
    fi
    kill -0 $app 2>/dev/null || { echo "scale $1: ohmbrel exited before its window mapped" >&2; return 1; }
    sleep 0.1
  done
  echo "scale $1: no window named Ohmbrel mapped within 60 s" >&2
  return 1
}

expect_window 1 347 267
expect_window 2 694 534
