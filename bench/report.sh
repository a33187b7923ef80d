#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The report's growth benchmark: builds Ohmbrel optimised with the benchmark in
# a folder of its own and prints what a press, Ctrl+R, a scroll, the PDF save
# and the copy, the report file's save and opening and its export to PDF cost at
# each report size, the memory that export takes at its most, and a key press
# in a long field.
# It never fails on a figure.
#
#   bench/report.sh [N ...]     report sizes (default 10 100 1000 3000)
#
# Environment: OHMBREL_BENCH_REPORT_BUILD (default build/bench-report).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OHMBREL_BENCH_REPORT_BUILD:-$root/build/bench-report}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DOHMBREL_BENCH=ON >/dev/null
cmake --build "$build" --target ohm_report_growth ohmbrel -j "$(nproc)" >/dev/null
echo "Ohmbrel report growth benchmark ($(git -C "$root" describe --always --dirty 2>/dev/null || echo unknown), $(nproc) cores)"
exec env LC_ALL=C.UTF-8 OHMBREL_BENCH_PROGRAM="$build/src/ohmbrel" "$build/ohm_report_growth" "$@"
