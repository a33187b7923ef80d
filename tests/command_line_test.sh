#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program's command line: with no display it says so in one line and
# exits 1 (no abort, no core); a display that cannot be reached gives Qt's own
# reason the same way; a bad option and an extra word are refused with or
# without a display; --help and --version answer anywhere; a report file
# named opens in the report window, and a bad one is told and the program goes on.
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
  expect "$where" 1 "ohmbrel: Unexpected argument 'extra'." one.ohmbrel extra
  expect "$where" 1 "ohmbrel: Unexpected argument 'two'." -style Fusion one.ohmbrel two
  expect "$where" 0 "" --version
  grep -qx "ohmbrel $version" "$work/out" || { echo "FAIL --version printed: $(cat "$work/out")"; status=1; }
  expect "$where" 0 "" --help
  grep -q '^Usage: ' "$work/out" || { echo "FAIL --help printed no usage"; status=1; }
  # Qt's own options are taken by Qt, not refused, and need a display.
  [ "$where" = none ] && expect none 1 "$no_display" -style Fusion
done

# A report file on the command line: the report window opens titled with the
# file; a file that is no report gives its message over the calculator, and
# the program goes on (exit 0 once closed).
# Waits up to 20 s for a viewable window of the program whose title matches;
# prints its id.
window_named() { # pid title-regex
  for _ in $(seq 200); do
    for w in $(xdotool search --pid "$1" --name "$2" 2>/dev/null || true); do
      xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && { echo "$w"; return 0; }
    done
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
if command -v xdotool >/dev/null && command -v xwininfo >/dev/null; then
  cp "$here/tests/data/report.ohmbrel" "$work/第二倉庫.ohmbrel"
  "$program" "$work/第二倉庫.ohmbrel" 2>"$work/err" &
  app=$!
  if window_named $app '^第二倉庫.ohmbrel — 計算書 — Ohmbrel$' >/dev/null; then
    echo "ok   (xvfb) ohmbrel FILE: the report window shows, titled with the file"
  else
    echo "FAIL (xvfb) ohmbrel FILE: no report window titled 第二倉庫.ohmbrel"; status=1
  fi
  kill -s TERM $app; rc=0; wait $app || rc=$?
  [ "$rc" = 0 ] || { echo "FAIL (xvfb) ohmbrel FILE: exit $rc after SIGTERM"; cat "$work/err"; status=1; }

  printf 'not a report\n' >"$work/bad.ohmbrel"
  "$program" "$work/bad.ohmbrel" 2>"$work/err" &
  app=$!
  if box=$(window_named $app '^計算書 — Ohmbrel$'); then
    echo "ok   (xvfb) ohmbrel BAD-FILE: a message"
    xdotool key --window "$box" Return 2>/dev/null || true
    calc=$(window_named $app '^Ohmbrel') || true
    [ -n "$calc" ] && xdotool windowclose "$calc"
    rc=running
    for _ in $(seq 200); do kill -0 $app 2>/dev/null || { rc=0; wait $app || rc=$?; break; }; sleep 0.1; done
    if [ "$rc" = 0 ]; then echo "ok   (xvfb) ohmbrel BAD-FILE: exit 0 once closed"
    else echo "FAIL (xvfb) ohmbrel BAD-FILE: exit $rc once closed"; kill -KILL $app 2>/dev/null; status=1; fi
  else
    echo "FAIL (xvfb) ohmbrel BAD-FILE: no message"; kill -KILL $app 2>/dev/null; status=1
  fi
else
  echo "FAIL xdotool and xwininfo are needed: scripts/setup.sh installs them"; status=1
fi
stop_xvfb

# A display that is named but cannot be reached: the first free number.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
DISPLAY=:$n expect unreachable 1 "ohmbrel: could not connect to display :$n"
DISPLAY=:$n expect unreachable 1 "ohmbrel: could not connect to display :$n" -style Fusion
exit $status
