#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The start-up benchmark. Builds Ohmbrel (optimised, in a folder of its own) and
# the bare reference window, then starts both in turn under a private Xvfb and a
# private D-Bus session bus and prints the figures. It never fails on a figure.
#
#   bench/startup.sh [--ohmbrel PATH] [startup-bench options...]
#
#   --ohmbrel PATH   measure this ohmbrel binary instead of building one
#   other options go to startup-bench: --rounds N (default 20), --warmup N,
#   --callgrind N, --warm-presses N, --settle MS (see startup-bench --help)
#
# Environment: OHMBREL_BENCH_BUILD (default build/bench) is where it builds;
# the raw samples, logs and callgrind files go to its work/ folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${OHMBREL_BENCH_BUILD:-$root/build/bench}

ohmbrel=""
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --ohmbrel) ohmbrel=$(realpath "$2"); shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done

source "$here/lib/build.sh"
bench_build

source "$root/scripts/lib/xvfb.sh"
start_xvfb
trap stop_xvfb EXIT

echo "Ohmbrel start-up benchmark"
echo "  ohmbrel:   $ohmbrel$built"
echo "  reference: $tools/startup-reference"
sed -nE 's/^constexpr int kLabels = ([0-9]+), kFields = ([0-9]+), kButtons = ([0-9]+), kRadios = ([0-9]+);/  widgets:   \1 labels, \2 text fields, \3 push buttons, \4 radio buttons in each window/p' \
  "$tools/reference_controls.h"
echo "  X server:  Xvfb $DISPLAY, 1024x768x24, 96 dpi; private D-Bus session bus"
echo "  machine:   $(nproc) cores, Linux $(uname -r), Qt $(pkg-config --modversion Qt6Widgets 2>/dev/null || echo '?')"

work=$build/work
rm -rf "$work"
mkdir -p "$work"
# The session bus daemon's note that it may not raise its file limit is noise.
dbus-run-session -- "$tools/startup-bench" \
  --subject Ohmbrel="$ohmbrel" \
  --reference reference="$tools/startup-reference" \
  --press-geometry "$tools/press_geometry.txt" \
  --rounds 20 \
  --work "$work" "${args[@]}" 2> >(grep --line-buffered -v 'Failed to set fd limit' >&2)
