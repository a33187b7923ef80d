#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one fuzz target for its bounded time. The whole log is kept in LOG;
# what is printed is libFuzzer's closing statistics, or, when a property broke
# or the target crashed or hung, the end of the log with the saved input.
#   fuzz/run_fuzzer.sh LOG FUZZER [LIBFUZZER ARGUMENTS...]
set -uo pipefail
log=$1
shift
"$@" >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  echo "$(basename "$1"): failed with exit status $status; the whole log is $log" >&2
  exit "$status"
fi
grep -E '^Done |^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log" |
  sed "s|^|$(basename "$1"): |"
