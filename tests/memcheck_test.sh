#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The scripted session (scripted_session_test) under Valgrind's memcheck. It
# passes when the session passes, memcheck reports no error and no block is
# definitely lost. Every definitely lost block is an error here
# (--errors-for-leak-kinds) unless an entry of memcheck.supp covers it; one
# with a frame of its allocation in the program's own code (ohm::, or a source
# file of src/ or tests/) is listed as the program's. A suppression matches the
# top frames of a stack only, so an entry there must name the toolkit's or the
# font library's own frames, and say why.
#   tests/memcheck_test.sh SESSION_EXECUTABLE SOURCE_DIR
set -euo pipefail
session=$1
source_dir=$(cd "$2" && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

status=0
QT_QPA_PLATFORM=offscreen valgrind --tool=memcheck --error-exitcode=99 \
  --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
  --suppressions="$source_dir/tests/memcheck.supp" --gen-suppressions=all \
  --num-callers=40 --fullpath-after= --log-file="$log" \
  "$session" || status=$?

grep -E 'ERROR SUMMARY|definitely lost:|indirectly lost:|possibly lost:|suppressed:' "$log" | sed 's/^==[0-9]*== /memcheck: /'
# Each "definitely lost" record, from its heading to the blank line after its stack.
own=$(awk -v src="$source_dir/" '
  /are definitely lost in loss record/ { record = $0; inside = 1; next }
  inside && /^==[0-9]+== *$/ { if (record ~ /ohm::/ || index(record, src "src/") || index(record, src "tests/")) print record; inside = 0; next }
  inside { record = record "\n" $0 }
' "$log")
if [ -n "$own" ]; then
  echo "memcheck: blocks definitely lost in the program's own code:" >&2
  echo "$own" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "memcheck: the session under memcheck exited with $status; its log:" >&2
  cat "$log" >&2
  exit 1
fi
echo "memcheck: the scripted session passed with no error and no block definitely lost"
