#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program's command line: with no display it says so in one line and
# exits 1 (no abort, no core); a display that cannot be reached gives Qt's own
# reason the same way; a bad option and an extra word are refused with or
# without a display; --help and --version answer anywhere.
set -euo pipefail
program=$1 version=$2
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/lib/xvfb.sh"

work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT
# A private runtime folder, so that Qt has nothing to say about a missing one.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
status=0

# expect WHERE WANT_RC WANT_STDERR [ARGS...]: runs the program with the display
# WHERE says (none: no display at all; other: as set), and compares its exit
# status and its whole stderr. WANT_STDERR "*" takes any stderr.
expect() {
  local where=$1 want_rc=$2 want_err=$3 rc=0
  shift 3
  if [ "$where" = none ]; then
    env -u DISPLAY "$program" "$@" >"$work/out" 2>"$work/err" </dev/null || rc=$?
  else
    "$program" "$@" >"$work/out" 2>"$work/err" </dev/null || rc=$?
  fi
  local err
  err=$(cat "$work/err")
  if [ "$rc" != "$want_rc" ] || { [ "$want_err" != "*" ] && [ "$err" != "$want_err" ]; }; then
    echo "FAIL ($where) ohmbrel $*: exit $rc, stderr:"
    sed 's/^/    /' "$work/err"
    echo "  wanted exit $want_rc, stderr: $want_err"
    status=1
  else
    echo "ok   ($where) ohmbrel $*: exit $rc${err:+, $err}"
  fi
}

no_display="ohmbrel: no display to open the window on (DISPLAY is not set)"
for where in none xvfb; do
  [ "$where" = xvfb ] && start_xvfb && unset QT_QPA_PLATFORM
  [ "$where" = none ] && expect none 1 "$no_display"
  expect "$where" 1 "ohmbrel: Unknown option 'bogus'." --bogus
  expect "$where" 1 "ohmbrel: Unknown option 'x'." -x
  expect "$where" 1 "ohmbrel: Unexpected argument 'extra'." extra
  expect "$where" 1 "ohmbrel: Unexpected argument 'two'." -style Fusion two
  expect "$where" 0 "" --version
  grep -qx "ohmbrel $version" "$work/out" || { echo "FAIL --version printed: $(cat "$work/out")"; status=1; }
  expect "$where" 0 "" --help
  grep -q '^Usage: ' "$work/out" || { echo "FAIL --help printed no usage"; status=1; }
  # Qt's own options are taken by Qt, not refused, and need a display.
  [ "$where" = none ] && expect none 1 "$no_display" -style Fusion
done
stop_xvfb

# A display that is named but cannot be reached: the first free number.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
DISPLAY=:$n expect unreachable 1 "ohmbrel: could not connect to display :$n"
DISPLAY=:$n expect unreachable 1 "ohmbrel: could not connect to display :$n" -style Fusion
exit $status
